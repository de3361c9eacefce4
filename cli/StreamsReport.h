#pragma once

#include "lossaccount/LossAccount.h"

#include <nlohmann/json.hpp>

#include <string>

// The loss account as kestrine-check --streams shows it: a table for people, a JSON
// document with numbers as numbers for scripts, and the short lines of a --watch interval.
namespace StreamsReport {

// The adapters, then the streams with their verdicts, the fixes of those that lose, and
// the machine's UDP receive-buffer errors as context.
std::string Table(const LossAccount& account);

// {"adapters": [...], "streams": [...], "udp_rcvbuf_errors", "rmem_max", "filter_problem"}.
nlohmann::ordered_json Json(const LossAccount& account);

// One line per stream and one per adapter, each beginning with `time`.
std::string WatchLines(const LossAccount& account, const std::string& time);

}  // namespace StreamsReport
