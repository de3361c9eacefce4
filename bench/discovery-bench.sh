#!/usr/bin/env bash
# Discovery of one GigE Vision camera, Aravis's fake camera (Debian's aravis-tools), by the
# stand-in device-manager library (DMR_RescanDevices in host mode, discovering through lo)
# against discovery of the same camera by the Aravis library itself
# (Aravis.update_device_list and get_n_devices, through python3-gi). Both run in this run,
# round by round in turn, after one warm-up each; DISCOVERY_BENCH_ROUNDS rounds (default 7).
#
# Prints one line, "discovery: <ratio>": the median time of the stand-in's discovery over
# the median time of Aravis's. The details go to standard error. Both are end to end, as a
# program calling them waits: the stand-in listens for DISCOVERY_BENCH_TIMEOUT_MS (its
# timeoutMs, default 300 as in README.md's example); Aravis returns after 1000 ms without a
# further answer (ARV_GV_INTERFACE_DISCOVERY_TIMEOUT_MS). Both check that they found the
# camera in every round.
#
# Everything runs in a network namespace of its own that holds only lo (unshare --net, as
# root; otherwise with --map-root-user where user namespaces are allowed): Aravis sends its
# discovery through every interface it sees, and must see no other.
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

# ---- inside the namespace: only lo, and nothing on it but the fake camera and us ---------
ip link set lo up
[ "$(ip -o link show | wc -l)" -eq 1 ] || fail "the namespace holds more than lo"
scratch="$(mktemp -d)"
camera=""
cleanup() {
  if [ -n "$camera" ]; then
    kill "$camera" 2> /dev/null || true
    wait "$camera" 2> /dev/null || true
  fi
  rm -rf "$scratch"
}
trap cleanup EXIT
serial="KBENCH-$$"
"$camera_program" -i 127.0.0.1 -s "$serial" > "$scratch/camera.log" 2>&1 &
camera=$!

export DISCOVERY_BENCH_SERIAL="$serial"
export QVSIM_SYSTEM="$scratch/system.json"
export HOME="$scratch" XDG_STATE_HOME="$scratch/state"
unset QVSIM_TRACE
"$python" - <<'PYTHON' || { cat "$scratch/camera.log" >&2; fail "the measurement failed"; }
import ctypes
import json
import os
import socket
import statistics
import struct
import sys
import time

import gi

gi.require_version("Aravis", "0.8")
from gi.repository import Aravis  # noqa: E402

serial = os.environ["DISCOVERY_BENCH_SERIAL"]
rounds = int(os.environ.get("DISCOVERY_BENCH_ROUNDS", "7"))
timeout_ms = int(os.environ.get("DISCOVERY_BENCH_TIMEOUT_MS", "300"))


def camera_answers():
    """A unicast GVCP discovery to 127.0.0.1:3956 until the camera answers (5 s at most)."""
    probe = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    probe.settimeout(0.1)
    try:
        for request in range(1, 51):
            probe.sendto(struct.pack(">BBHHH", 0x42, 0x11, 0x0002, 0, request), ("127.0.0.1", 3956))
            try:
                answer = probe.recv(2048)
            except socket.timeout:
                continue
            if len(answer) >= 8 + 0xF8 and answer[8 + 0xD8:8 + 0xE8].rstrip(b"\0").decode() == serial:
                return True
        return False
    finally:
        probe.close()


if not camera_answers():
    sys.exit("the fake camera does not answer")

with open(os.environ["QVSIM_SYSTEM"], "w") as system:
    json.dump({"driver": {"installed": True}, "adapters": [], "devices": [], "faults": {},
               "host": {"discovery": {"interfaces": ["lo"], "timeoutMs": timeout_ms}}}, system)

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


def stand_in():
    start = time.perf_counter()
    result = dmr.DMR_RescanDevices(0, 0)
    took = time.perf_counter() - start
    device, state = ctypes.c_int32(-1), ctypes.c_int32(-1)
    if result != 0 or dmr.DMR_FindDevice(ctypes.byref(device), 1, serial.encode(), 0, b"*") != 0:
        sys.exit("the stand-in did not find the camera")
    text, size = ctypes.create_string_buffer(64), ctypes.c_uint64(64)
    dmr.DMR_FindComponent(device.value, b"State", ctypes.byref(state), 0, 0)
    if dmr.DMR_ReadPropertyString(state.value, text, ctypes.byref(size), None, 0) != 0 or text.value != b"Present":
        sys.exit("the stand-in lost the camera")
    return took


def aravis():
    start = time.perf_counter()
    Aravis.update_device_list()
    count = Aravis.get_n_devices()
    took = time.perf_counter() - start
    if serial not in [Aravis.get_device_serial_nbr(i) for i in range(count)]:
        sys.exit("Aravis did not find the camera")
    return took


stand_in()  # warm-up: first socket, first file read
aravis()  # warm-up: Aravis's interface list
times = {"stand-in": [], "aravis": []}
for _ in range(rounds):
    times["stand-in"].append(stand_in())
    times["aravis"].append(aravis())
dmr.DMR_Release()

medians = {name: statistics.median(values) for name, values in times.items()}
for name, values in times.items():
    print(f"discovery-bench: {name}: median {medians[name] * 1000:.1f} ms over {rounds} rounds "
          f"(min {min(values) * 1000:.1f}, max {max(values) * 1000:.1f})", file=sys.stderr)
print(f"discovery-bench: the stand-in listens for {timeout_ms} ms; Aravis until 1000 ms pass without an answer; "
      f"beyond those waits: stand-in {(medians['stand-in'] - timeout_ms / 1000) * 1000:.1f} ms, "
      f"Aravis {(medians['aravis'] - 1.0) * 1000:.1f} ms", file=sys.stderr)
print(f"discovery: {medians['stand-in'] / medians['aravis']:.3f}")
PYTHON
