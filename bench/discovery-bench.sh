#!/usr/bin/env bash
# Discovery of several of Aravis's fake cameras (Debian's aravis-tools) by the stand-in
# device-manager library (DMR_RescanDevices in host mode, discovering through lo) against
# discovery of the same cameras by the Aravis library itself (Aravis.update_device_list,
# through python3-gi), in one process, round by round in turn, the side that goes first
# swapping every round, after one warm-up each; DISCOVERY_BENCH_ROUNDS rounds (default 7).
#
# Both wait alike: the stand-in's timeoutMs is set to Aravis's fixed window of 1000 ms
# (ARV_GV_INTERFACE_DISCOVERY_TIMEOUT_MS), so that the figure compares the work, not the
# waiting. A raw socket on lo records every discovery packet with the kernel's timestamp;
# a side's time is from its first request to the last acknowledgement it received. Its CPU
# time is the process's over the call. Each side must find every camera in every round.
#
# Prints one line: the median of the rounds' ratios of those times, stand-in over Aravis,
# with the medians, the CPU times and how many cameras each side found. Details go to
# standard error.
#
# Everything runs in a network namespace of its own that holds only lo (unshare --net, as
# root; otherwise with --map-root-user where user namespaces are allowed): Aravis sends its
# discovery through every interface it sees, and must see no other. The cameras answer on
# addresses of their own on lo, from the documentation network 192.0.2.0/24
# (DISCOVERY_BENCH_CAMERAS of them, 8 to 200, default 8).
#
# The library comes from KESTRINE_BUILD_DIR (default build-release, as bench/run.sh builds
# it), a build without sanitizers; the target is brought up to date first.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KESTRINE_BUILD_DIR:-$root/build-release}"
library="$build/bin/libqvDeviceManager.so"
python=/usr/bin/python3  # Debian's, which has the gi bindings
camera_program=arv-fake-gv-camera-0.8

fail() {
  echo "discovery-bench: $*" >&2
  exit 1
}

if [ "${1:-}" != "--inside" ]; then
  command -v "$camera_program" > /dev/null || fail "$camera_program is missing (aravis-tools; tools/install-deps.sh)"
  command -v ip > /dev/null || fail "ip is missing (iproute2)"
  command -v unshare > /dev/null || fail "unshare is missing (util-linux)"
  "$python" -c "import gi; gi.require_version('Aravis', '0.8'); from gi.repository import Aravis" 2> /dev/null ||
    fail "Aravis's Python bindings are missing (python3-gi, gir1.2-aravis-0.8)"
  if [ ! -f "$build/CMakeCache.txt" ]; then
    mkdir -p "$build"
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release > "$build/configure.log" 2>&1 ||
      { cat "$build/configure.log" >&2; fail "cannot configure $build"; }
  fi
  grep -q "^KESTRINE_SANITIZE:BOOL=ON" "$build/CMakeCache.txt" && fail "$build is a sanitizer build; name another"
  cmake --build "$build" --target qvDeviceManager -j 2 > "$build/discovery-bench-build.log" 2>&1 ||
    { cat "$build/discovery-bench-build.log" >&2; fail "cannot build the device-manager library"; }
  export DISCOVERY_BENCH_LIBRARY="$library"
  if [ "$(id -u)" -eq 0 ]; then
    exec unshare --net -- bash "$0" --inside
  fi
  exec unshare --net --map-root-user -- bash "$0" --inside ||
    fail "cannot make a network namespace (not root, and no user namespaces)"
fi

# ---- inside the namespace: only lo, and nothing on it but the fake cameras and us ------
ip link set lo up
[ "$(ip -o link show | wc -l)" -eq 1 ] || fail "the namespace holds more than lo"
cameras="${DISCOVERY_BENCH_CAMERAS:-8}"
[ "$cameras" -ge 8 ] && [ "$cameras" -le 200 ] || fail "DISCOVERY_BENCH_CAMERAS must be 8 to 200"
scratch="$(mktemp -d)"
camera_pids=()
cleanup() {
  for pid in "${camera_pids[@]}"; do
    kill "$pid" 2> /dev/null || true
    wait "$pid" 2> /dev/null || true
  done
  rm -rf "$scratch"
}
trap cleanup EXIT
addresses=()
for ((n = 1; n <= cameras; ++n)); do
  address="192.0.2.$((10 + n))"
  ip addr add "$address/32" dev lo
  "$camera_program" -i "$address" -s "KBENCH-$$-$n" > "$scratch/camera-$n.log" 2>&1 &
  camera_pids+=("$!")
  addresses+=("$address")
done

export DISCOVERY_BENCH_PREFIX="KBENCH-$$-" DISCOVERY_BENCH_ADDRESSES="${addresses[*]}"
export QVSIM_SYSTEM="$scratch/system.json"
export HOME="$scratch" XDG_STATE_HOME="$scratch/state"
unset QVSIM_TRACE
"$python" - <<'PYTHON' || { cat "$scratch"/camera-*.log >&2; fail "the measurement failed"; }
import ctypes
import json
import os
import socket
import statistics
import struct
import sys
import threading
import time

import gi

gi.require_version("Aravis", "0.8")
from gi.repository import Aravis  # noqa: E402

GVCP_PORT = 3956
WINDOW_MS = 1000  # Aravis's, which it does not let a caller change
prefix = os.environ["DISCOVERY_BENCH_PREFIX"]
addresses = os.environ["DISCOVERY_BENCH_ADDRESSES"].split()
expected = {f"{prefix}{n + 1}" for n in range(len(addresses))}
rounds = int(os.environ.get("DISCOVERY_BENCH_ROUNDS", "7"))


def serial_of(answer):
    return answer[8 + 0xD8:8 + 0xE8].rstrip(b"\0").decode(errors="replace")


def camera_answers(address):
    """A unicast GVCP discovery to the camera until it answers (5 s at most)."""
    probe = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    probe.settimeout(0.1)
    try:
        for request in range(1, 51):
            probe.sendto(struct.pack(">BBHHH", 0x42, 0x11, 0x0002, 0, request), (address, GVCP_PORT))
            try:
                answer = probe.recv(2048)
            except socket.timeout:
                continue
            if len(answer) >= 8 + 0xF8 and serial_of(answer).startswith(prefix):
                return True
        return False
    finally:
        probe.close()


class Recorder:
    """Every GVCP discovery request and acknowledgement on lo, with the kernel's timestamps."""

    SO_TIMESTAMPNS = 35

    def __init__(self):
        self.sock = socket.socket(socket.AF_PACKET, socket.SOCK_RAW, socket.htons(0x0800))
        self.sock.bind(("lo", 0))
        self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4 << 20)
        self.sock.setsockopt(socket.SOL_SOCKET, self.SO_TIMESTAMPNS, 1)
        self.lock = threading.Lock()
        self.packets = []
        threading.Thread(target=self.run, daemon=True).start()

    def run(self):
        while True:
            data, ancillary, _, _ = self.sock.recvmsg(4096, 64)
            stamp = None
            for level, kind, value in ancillary:
                if level == socket.SOL_SOCKET and kind == self.SO_TIMESTAMPNS:
                    seconds, nanoseconds = struct.unpack("qq", value[:16])
                    stamp = seconds + nanoseconds * 1e-9
            ip = data[14:]
            if stamp is None or len(ip) < 20 or ip[9] != socket.IPPROTO_UDP:
                continue
            udp = ip[(ip[0] & 0x0F) * 4:]
            if len(udp) < 16:
                continue
            source, destination = struct.unpack(">HH", udp[:4])
            gvcp = udp[8:]
            if destination == GVCP_PORT and gvcp[0] == 0x42 and gvcp[2:4] == b"\x00\x02":
                kind = "request"
            elif source == GVCP_PORT and gvcp[2:4] == b"\x00\x03":
                kind = "answer"
            else:
                continue
            with self.lock:
                self.packets.append((kind, stamp))

    def take(self):
        # The kernel has handed over every packet of a finished call after a short while.
        time.sleep(0.05)
        with self.lock:
            packets, self.packets = self.packets, []
        return packets


for address in addresses:
    if not camera_answers(address):
        sys.exit(f"the fake camera on {address} does not answer")

with open(os.environ["QVSIM_SYSTEM"], "w") as system:
    json.dump({"driver": {"installed": True}, "adapters": [], "devices": [], "faults": {},
               "host": {"discovery": {"interfaces": ["lo"], "timeoutMs": WINDOW_MS}}}, system)

dmr = ctypes.CDLL(os.environ["DISCOVERY_BENCH_LIBRARY"])
dmr.DMR_Init.argtypes = [ctypes.POINTER(ctypes.c_int32)]
dmr.DMR_RescanDevices.argtypes = [ctypes.c_int32, ctypes.c_int32]
dmr.DMR_FindDevice.argtypes = [ctypes.POINTER(ctypes.c_int32), ctypes.c_int32, ctypes.c_char_p, ctypes.c_uint32,
                               ctypes.c_char]
dmr.DMR_FindComponent.argtypes = [ctypes.c_int32, ctypes.c_char_p, ctypes.POINTER(ctypes.c_int32), ctypes.c_int32,
                                  ctypes.c_int32]
dmr.DMR_ReadPropertyString.argtypes = [ctypes.c_int32, ctypes.c_char_p, ctypes.POINTER(ctypes.c_uint64),
                                       ctypes.c_char_p, ctypes.c_int32]
device_list = ctypes.c_int32()
if dmr.DMR_Init(ctypes.byref(device_list)) != 0:
    sys.exit("DMR_Init failed")


def stand_in_found():
    found = 0
    for serial in sorted(expected):
        device, state = ctypes.c_int32(-1), ctypes.c_int32(-1)
        if dmr.DMR_FindDevice(ctypes.byref(device), 1, serial.encode(), 0, b"*") != 0:
            continue
        text, size = ctypes.create_string_buffer(64), ctypes.c_uint64(64)
        dmr.DMR_FindComponent(device.value, b"State", ctypes.byref(state), 0, 0)
        if dmr.DMR_ReadPropertyString(state.value, text, ctypes.byref(size), None, 0) == 0 and \
                text.value == b"Present":
            found += 1
    return found


def stand_in():
    if dmr.DMR_RescanDevices(0, 0) != 0:
        sys.exit("DMR_RescanDevices failed")
    return stand_in_found()


def aravis():
    Aravis.update_device_list()
    serials = {Aravis.get_device_serial_nbr(i) for i in range(Aravis.get_n_devices())}
    return len(serials & expected)


recorder = Recorder()


def measure(discover):
    recorder.take()
    wall, cpu = time.perf_counter(), time.process_time()
    found = discover()
    wall, cpu = time.perf_counter() - wall, time.process_time() - cpu
    packets = recorder.take()
    requests = [stamp for kind, stamp in packets if kind == "request"]
    answers = [stamp for kind, stamp in packets if kind == "answer"]
    if not requests or not answers:
        sys.exit("no discovery request or no answer was seen on lo")
    return {"last answer": max(answers) - min(requests), "cpu": cpu, "wall": wall, "found": found}


sides = {"stand-in": stand_in, "aravis": aravis}
for discover in sides.values():
    measure(discover)  # warm-up: first socket, first file read, Aravis's interface list
results = {name: [] for name in sides}
ratios = []
for round_ in range(rounds):
    order = list(sides) if round_ % 2 == 0 else list(reversed(sides))
    for name in order:
        results[name].append(measure(sides[name]))
    ratios.append(results["stand-in"][-1]["last answer"] / results["aravis"][-1]["last answer"])
dmr.DMR_Release()


def median(name, key):
    return statistics.median(result[key] for result in results[name])


for name in sides:
    found = [result["found"] for result in results[name]]
    print(f"discovery-bench: {name}: last answer after median {median(name, 'last answer') * 1000:.2f} ms, "
          f"CPU {median(name, 'cpu') * 1000:.1f} ms, whole call {median(name, 'wall') * 1000:.1f} ms, "
          f"found {min(found)} to {max(found)} of {len(expected)}, {rounds} rounds", file=sys.stderr)
found = {name: min(result["found"] for result in results[name]) for name in sides}
print("discovery of at least 8 fake cameras, Kestrine / Aravis, time to the last answer in the same window; found: "
      f"{statistics.median(ratios):.2f} (last answer {median('stand-in', 'last answer') * 1000:.2f} ms / "
      f"{median('aravis', 'last answer') * 1000:.2f} ms, CPU {median('stand-in', 'cpu') * 1000:.1f} ms / "
      f"{median('aravis', 'cpu') * 1000:.1f} ms, both waiting {WINDOW_MS} ms; found {found['stand-in']} of "
      f"{len(expected)} / {found['aravis']} of {len(expected)}; {len(expected)} cameras, medians of {rounds} rounds)")
if any(count != len(expected) for count in found.values()):
    sys.exit("a side did not find every camera")
PYTHON
