#include "MyApp.h"

#include "MainFrame.h"
#include "ProductInfo.h"

bool MyApp::OnInit()
{
    auto* frame = new MainFrame(ProductInfo::Title(), wxDefaultPosition, wxDefaultSize, argv, argc);
    frame->Show(true);
    SetTopWindow(frame);
    return true;
}
