#include "app/MyApp.h"

#include "app/MainFrame.h"
#include "product/ProductInfo.h"

bool MyApp::OnInit()
{
    auto* frame = new MainFrame(ProductInfo::kTitle, wxDefaultPosition, wxDefaultSize, argv, argc);
    frame->Show(true);
    SetTopWindow(frame);
    return true;
}
