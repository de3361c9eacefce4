#include "AdapterIcons.h"

#include "AdapterIcons.xpm.inc"

wxBitmap AdapterIcons::FilterDisabled()
{
    return wxBitmap(kAdapterFilterDisabledXpm);
}

wxBitmap AdapterIcons::FilterEnabled()
{
    return wxBitmap(kAdapterFilterEnabledXpm);
}
