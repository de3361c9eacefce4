#pragma once

#include "lossaccount/HostCounters.h"

#include <cstdint>
#include <map>
#include <set>

// The processes that hold the given sockets open, found by the sockets' inodes among the
// file descriptors under /proc/PID/fd. A process whose descriptors this user may not read
// (another user's, without privileges) is passed over: its sockets stay without an owner.
// The walk ends as soon as every inode has been found.
namespace SocketOwners {

std::map<uint64_t, SocketOwner> Of(const std::set<uint64_t>& inodes);

}  // namespace SocketOwners
