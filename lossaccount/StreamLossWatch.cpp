#include "lossaccount/StreamLossWatch.h"

#include "lossaccount/CheckFixes.h"
#include "lossaccount/LossVerdict.h"
#include "lossaccount/StreamAccount.h"

StreamLossWatch::Report StreamLossWatch::Refresh(const std::vector<std::string>& interfaces)
{
    HostCounters now = reader_.Read(interfaces);
    Report report;
    if (previous_) {
        const LossAccount account = StreamAccount::Of(*previous_, now, CheckFixes::Of);
        for (const StreamLoss* stream : account.Losing()) {
            // A socket that no counted stream goes to is not a camera stream of an adapter.
            if (!stream->camera)
                continue;
            report.lines.push_back(LossVerdict::Sentence(*stream));
            report.losingAdapters.insert(stream->interface);
        }
    }
    previous_ = std::move(now);
    return report;
}
