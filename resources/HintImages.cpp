/*
 * Each accessor returns its included XPM array as it is, without decoding it. The page that shows
 * the picture turns it into a bitmap itself.
 */
#include "resources/HintImages.h"

// Drawn by tools/make_help_images.py.
#include "resources/hints/interrupt_moderation.xpm"
#include "resources/hints/jumbo_packet.xpm"
#include "resources/hints/performance_buffers.xpm"
#include "resources/hints/performance_options.xpm"
#include "resources/hints/rss_queues.xpm"

// Pointers only: calling these costs nothing, and the same data comes back on every call.
HintImages::XpmData HintImages::InterruptModeration()
{
    return kHintInterruptModerationXpm;
}

HintImages::XpmData HintImages::JumboPacket()
{
    return kHintJumboPacketXpm;
}

HintImages::XpmData HintImages::PerformanceOptions()
{
    return kHintPerformanceOptionsXpm;
}

HintImages::XpmData HintImages::PerformanceBuffers()
{
    return kHintPerformanceBuffersXpm;
}

HintImages::XpmData HintImages::RssQueues()
{
    return kHintRssQueuesXpm;
}
