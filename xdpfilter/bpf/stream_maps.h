/* The capture filter's maps as the kernel programs and user space both see them. Plain C
 * with the kernel's fixed-width types, so that the BPF object and the C++ readers agree on
 * every offset; the readers check the value size of the loaded object against this. */
#pragma once

#include <linux/types.h>

#define KESTRINE_GVCP_PORT 3956
#define KESTRINE_MAX_CHANNELS 1024

/* The streams live in an array, so that the classifier's lookup is a few inlined
 * instructions rather than a hash map's call: a stream's slot is found by probing from its
 * hash (kestrine_stream_hash), KESTRINE_STREAM_PROBES slots at most, and a free slot ends
 * the search. */
#define KESTRINE_STREAM_SLOTS 1024 /* a power of two */
#define KESTRINE_STREAM_PROBES 8

/* A slot's key: 0 free, KESTRINE_SLOT_FORGOTTEN once its stream was forgotten (a search
 * goes on past it), else the stream, (camera IPv4 address, host UDP port), both in network
 * byte order as they sit in the packet, with bit 48 set. */
#define KESTRINE_SLOT_FORGOTTEN 1ULL
#define KESTRINE_SLOT_USED (1ULL << 48)

static inline __u64 kestrine_stream_key(__u32 camera, __u16 port)
{
    return KESTRINE_SLOT_USED | ((__u64)camera << 16) | port;
}

static inline __u32 kestrine_stream_hash(__u64 key)
{
    return (__u32)(((key ^ (key >> 29)) * 0x9e3779b97f4a7c15ULL) >> 40);
}

/* Counters and the sequence state of one stream. Counters only grow; the sequence state
 * starts again whenever the stream's port is written anew. A stream's packets come in on
 * one receive queue, taken one at a time, so they are counted without a lock; a reader may
 * see a packet counted in part. */
struct stream_state {
    __u64 key;
    __u32 ifindex; /* the interface its packets last came in on, else where it was learned */
    __u32 pad0;
    __u64 packets;
    __u64 bytes; /* whole frames, as their IPv4 header gives the length, from the Ethernet header on */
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
    __u8 pad1[6];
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
