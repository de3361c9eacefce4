/*
 * Each call decodes one of two embedded XPM pictures into a new bitmap.
 */
#include "resources/AdapterIcons.h"

#include "resources/AdapterIcons.xpm.inc"

wxBitmap AdapterIcons::FilterDisabled()
{
    return wxBitmap(kAdapterFilterDisabledXpm);
}

wxBitmap AdapterIcons::FilterEnabled()
{
    return wxBitmap(kAdapterFilterEnabledXpm);
}
