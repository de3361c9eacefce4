#include "app/MyApp.h"

#include "app/FailureText.h"
#include "app/MainFrame.h"
#include "app/ProgramArguments.h"
#include "product/ProductInfo.h"

#include <cstdio>

bool MyApp::OnInit()
{
    auto* frame =
        new MainFrame(ProductInfo::kTitle, wxDefaultPosition, wxDefaultSize, ProgramArguments::Left(argv, argc));
    frame->Show(true);
    SetTopWindow(frame);
    return true;
}

void MyApp::OnUnhandledException()
{
    // Called inside the toolkit's handler, where the error is still the current exception.
    std::fputs(FailureText::StartupLine(std::current_exception()).c_str(), stderr);
}
