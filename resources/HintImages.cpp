#include "HintImages.h"

// Drawn by tools/make_help_images.py.
#include "hints/interrupt_moderation.xpm"
#include "hints/jumbo_packet.xpm"
#include "hints/performance_buffers.xpm"
#include "hints/performance_options.xpm"
#include "hints/rss_queues.xpm"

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
