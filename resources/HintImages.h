#pragma once

// The screenshots of the NIC setup hints as XPM data, one per page in page order. The
// pages decode them themselves, at the screen's colour depth.
class HintImages {
public:
    using XpmData = const char* const*;

    static XpmData InterruptModeration();
    static XpmData JumboPacket();
    static XpmData PerformanceOptions();
    static XpmData PerformanceBuffers();
    static XpmData RssQueues();
};
