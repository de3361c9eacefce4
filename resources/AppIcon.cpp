/*
 * Builds the program's icon anew from embedded XPM data on each call.
 */
#include "resources/AppIcon.h"

#include "resources/icons/kestrine-32.xpm"

wxIcon AppIcon::Get()
{
    return wxIcon(kKestrineIconXpm);
}
