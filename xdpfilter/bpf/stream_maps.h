/* The capture filter's maps as the kernel programs and user space both see them. Plain C
 * with the kernel's fixed-width types, so that the BPF object and the C++ readers agree on
 * every offset; the readers check the value size of the loaded object against this. */
#pragma once

#include <linux/bpf.h>
#include <linux/types.h>

#define KESTRINE_GVCP_PORT 3956
#define KESTRINE_MAX_STREAMS 1024
#define KESTRINE_MAX_CHANNELS 1024

/* A camera stream: the camera's IPv4 address and the host's UDP port, both in network
 * byte order as they sit in the packet. */
struct stream_key {
    __u32 camera;
    __u16 port;
    __u16 pad; /* always 0 */
};

/* Counters and the sequence state of one stream. Counters only grow; the sequence state
 * starts again whenever the stream's port is written anew. */
struct stream_state {
    struct bpf_spin_lock lock;
    __u32 ifindex; /* the interface its packets last came in on, else where it was learned */
    __u64 packets;
    __u64 bytes; /* whole frames as received, every buffer of a multi-buffer frame */
    __u64 blocks_begun;
    __u64 blocks_ended;
    __u64 leaders;
    __u64 trailers;
    __u64 packets_missing;
    __u64 blocks_missing;
    __u64 packets_late;
    /* sequence state */
    __u64 block;       /* the block being received */
    __u32 next_packet; /* the packet id expected next in it */
    __u32 block_size;  /* packets of the last block whose trailer came, 0 while unknown */
    __u8 tracking;     /* a block is being followed */
    __u8 ended;        /* its trailer has come */
    __u8 pad[6];
};

/* A camera's stream channel, to forget its stream when its port is written again. */
struct channel_key {
    __u32 camera; /* network byte order */
    __u32 channel;
};

struct channel_state {
    __u16 port; /* network byte order */
    __u16 pad;
};
