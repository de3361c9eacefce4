/* How a stream packet moves a stream's counters on: blocks and packet ids in the order they
 * came. */
#pragma once

#include "xdpfilter/bpf/stream_maps.h"

#define GVSP_FORMAT_LEADER 1
#define GVSP_FORMAT_TRAILER 2
#define GVSP_FORMAT_ALL_IN 4

/* One stream packet's header fields, in host byte order. */
struct gvsp_packet {
    __u64 block;
    __u32 packet;
    __u8 format;
    __u8 extended;
};

/* Steps from block `from` forward to block `to`; half the id space or more means `to` lies
 * behind. Standard ids are 16 bits and skip 0 when they wrap (65535 -> 1). */
static __always_inline __u64 blocks_ahead(__u64 from, __u64 to, __u8 extended)
{
    if (extended || to >= from)
        return to - from;
    return to + 65535 - from;
}

static __always_inline __u64 half_block_space(__u8 extended)
{
    return extended ? (1ULL << 63) : 32768;
}

/* The packet falls inside the block being followed: a gap before it is missing packets. */
static __always_inline void take_packet(struct stream_state *s, const struct gvsp_packet *p)
{
    if (p->packet > s->next_packet)
        s->packets_missing += p->packet - s->next_packet;
    s->next_packet = p->packet + 1;
    if (p->format == GVSP_FORMAT_LEADER)
        s->leaders++;
    if (p->format == GVSP_FORMAT_TRAILER || p->format == GVSP_FORMAT_ALL_IN) {
        if (p->format == GVSP_FORMAT_TRAILER)
            s->trailers++;
        s->blocks_ended++;
        s->ended = 1;
        s->block_size = p->packet + 1;
    }
}

/* The block being followed is left for a later one. A block whose trailer never came is
 * ended here; its lost tail is estimated from the size of the last complete block. */
static __always_inline void leave_block(struct stream_state *s)
{
    if (s->ended)
        return;
    s->blocks_ended++;
    if (s->block_size > s->next_packet)
        s->packets_missing += s->block_size - s->next_packet;
}

static __always_inline void begin_block(struct stream_state *s, const struct gvsp_packet *p)
{
    s->block = p->block;
    s->next_packet = 0;
    s->ended = 0;
    s->tracking = 1;
    s->blocks_begun++;
}

static __always_inline void count_packet(struct stream_state *s, const struct gvsp_packet *p, __u64 bytes)
{
    s->packets++;
    s->bytes += bytes;
    if (!s->tracking) {
        /* A stream is learned as its channel opens, so its first block starts at packet 0. */
        begin_block(s, p);
        take_packet(s, p);
        return;
    }
    if (p->block == s->block) {
        if (s->ended || p->packet < s->next_packet)
            s->packets_late++;
        else
            take_packet(s, p);
        return;
    }
    __u64 ahead = blocks_ahead(s->block, p->block, p->extended);
    if (ahead == 0 || ahead >= half_block_space(p->extended)) {
        s->packets_late++; /* a packet of an earlier block */
        return;
    }
    leave_block(s);
    s->blocks_missing += ahead - 1;
    begin_block(s, p);
    take_packet(s, p);
}
