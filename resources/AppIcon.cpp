#include "AppIcon.h"

#include "icons/kestrine-32.xpm"

wxIcon AppIcon::Get()
{
    return wxIcon(kKestrineIconXpm);
}
