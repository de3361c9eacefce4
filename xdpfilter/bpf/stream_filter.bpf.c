// SPDX-License-Identifier: GPL-2.0
/* Kestrine's capture filter: counts GigE Vision stream packets per stream at the adapter and
 * passes every packet on unchanged. Streams are learned from the control channel: the
 * program on the adapter's egress sees the host write a camera's stream port register.
 *
 * kestrine_xdp: every received frame. A UDP/IPv4 packet from a camera to a host port
 *   registered for it, with a whole stream header in the first buffer, is counted.
 *   Everything it needs is inlined (the streams are an array), so that it costs a
 *   receiving host as little as it can.
 * kestrine_tc: every frame sent. A GVCP WRITEREG (or WRITEMEM) to a camera's port 3956 that
 *   sets SCPn, the host port of stream channel n, registers (camera, port); port 0, or a
 *   new port on the same channel, forgets the stream that was there. */
#include <linux/bpf.h>
#include <linux/if_ether.h>
#include <linux/in.h>
#include <linux/ip.h>
#include <linux/pkt_cls.h>
#include <linux/udp.h>
#include <bpf/bpf_endian.h>
#include <bpf/bpf_helpers.h>

#include "xdpfilter/bpf/gvsp_sequence.h"
#include "xdpfilter/bpf/stream_maps.h"

char LICENSE[] SEC("license") = "GPL";

struct {
    __uint(type, BPF_MAP_TYPE_ARRAY);
    __uint(max_entries, KESTRINE_STREAM_SLOTS);
    __type(key, __u32);
    __type(value, struct stream_state);
} streams SEC(".maps");

struct {
    __uint(type, BPF_MAP_TYPE_HASH);
    __uint(max_entries, KESTRINE_MAX_CHANNELS);
    __type(key, struct channel_key);
    __type(value, struct channel_state);
} channels SEC(".maps");

#define GVSP_STANDARD_HEADER 8
#define GVSP_EXTENDED_HEADER 20
#define GVSP_EXTENDED_ID_FLAG 0x80

#define GVCP_KEY 0x42
#define GVCP_WRITEREG_CMD 0x0082
#define GVCP_WRITEMEM_CMD 0x0086
#define GVCP_HEADER 8
#define GVCP_MAX_WRITES 32 /* register pairs looked at in one WRITEREG */

#define SCP0_ADDRESS 0x0d00
#define STREAM_CHANNEL_STRIDE 0x40
#define STREAM_CHANNELS 512

struct vlan_tag {
    __be16 tci;
    __be16 proto;
};

/* Where the IPv4 header starts behind up to two VLAN tags; 0 when the frame holds none. */
static __always_inline int ipv4_offset(void *data, void *end)
{
    struct ethhdr *eth = data;
    if ((void *)(eth + 1) > end)
        return 0;
    __be16 proto = eth->h_proto;
    int offset = sizeof(*eth);
#pragma unroll
    for (int i = 0; i < 2; i++) {
        if (proto != bpf_htons(ETH_P_8021Q) && proto != bpf_htons(ETH_P_8021AD))
            break;
        struct vlan_tag *tag = data + offset;
        if ((void *)(tag + 1) > end)
            return 0;
        proto = tag->proto;
        offset += sizeof(*tag);
    }
    return proto == bpf_htons(ETH_P_IP) ? offset : 0;
}

/* The slot of the stream with this key, or NULL when it is not known. */
static __always_inline struct stream_state *find_stream(__u64 key)
{
    __u32 hash = kestrine_stream_hash(key);
#pragma unroll
    for (__u32 probe = 0; probe < KESTRINE_STREAM_PROBES; probe++) {
        __u32 slot = (hash + probe) & (KESTRINE_STREAM_SLOTS - 1);
        struct stream_state *state = bpf_map_lookup_elem(&streams, &slot);
        if (!state || state->key == 0)
            return NULL;
        if (state->key == key)
            return state;
    }
    return NULL;
}

/* The stream header behind the UDP header: false when it is cut short or no stream packet. */
static __always_inline int parse_gvsp(const __u8 *g, void *end, struct gvsp_packet *p)
{
    if ((void *)(g + GVSP_STANDARD_HEADER) > end)
        return 0;
    p->format = g[4] & 0x0f;
    p->extended = (g[4] & GVSP_EXTENDED_ID_FLAG) != 0;
    if (p->extended) {
        if ((void *)(g + GVSP_EXTENDED_HEADER) > end)
            return 0;
        p->block = bpf_be64_to_cpu(*(const __u64 *)(g + 8));
        p->packet = bpf_ntohl(*(const __u32 *)(g + 16));
    } else {
        p->block = ((__u64)g[2] << 8) | g[3];
        p->packet = ((__u32)g[5] << 16) | ((__u32)g[6] << 8) | g[7];
    }
    return p->format >= 1 && p->format <= 7 && p->block != 0;
}

SEC("xdp.frags")
int kestrine_xdp(struct xdp_md *ctx)
{
    void *data = (void *)(long)ctx->data;
    void *end = (void *)(long)ctx->data_end;
    int offset = ipv4_offset(data, end);
    if (offset == 0)
        return XDP_PASS;
    struct iphdr *ip = data + offset;
    if ((void *)(ip + 1) > end || ip->version != 4 || ip->ihl < 5 || ip->protocol != IPPROTO_UDP)
        return XDP_PASS;
    if (ip->frag_off & bpf_htons(0x1fff))
        return XDP_PASS; /* a later fragment carries no header */
    struct udphdr *udp = (void *)ip + ip->ihl * 4;
    if ((void *)(udp + 1) > end)
        return XDP_PASS;
    if (udp->source == bpf_htons(KESTRINE_GVCP_PORT) || udp->dest == bpf_htons(KESTRINE_GVCP_PORT))
        return XDP_PASS;
    struct stream_state *state = find_stream(kestrine_stream_key(ip->saddr, udp->dest));
    if (!state)
        return XDP_PASS;
    struct gvsp_packet packet = {};
    if (!parse_gvsp((const __u8 *)(udp + 1), end, &packet))
        return XDP_PASS;
    state->ifindex = ctx->ingress_ifindex;
    count_packet(state, &packet, (void *)ip - data + bpf_ntohs(ip->tot_len));
    return XDP_PASS;
}

static __always_inline void forget_stream(__u32 camera, __u16 port)
{
    struct stream_state *state = find_stream(kestrine_stream_key(camera, port));
    if (state)
        state->key = KESTRINE_SLOT_FORGOTTEN;
}

/* A stream learned again starts its block ids over; a new one takes the first slot on its
 * probe path that is free or forgotten, its counters from zero. */
static __always_inline void register_stream(__u32 camera, __u16 port, __u32 ifindex)
{
    __u64 key = kestrine_stream_key(camera, port);
    struct stream_state *state = find_stream(key);
    if (state) {
        state->tracking = 0;
        state->ifindex = ifindex;
        return;
    }
    __u32 hash = kestrine_stream_hash(key);
#pragma unroll
    for (__u32 probe = 0; probe < KESTRINE_STREAM_PROBES; probe++) {
        __u32 slot = (hash + probe) & (KESTRINE_STREAM_SLOTS - 1);
        state = bpf_map_lookup_elem(&streams, &slot);
        if (!state)
            return;
        __u64 old = state->key;
        if (old != 0 && old != KESTRINE_SLOT_FORGOTTEN)
            continue;
        struct stream_state fresh = {.key = key, .ifindex = ifindex};
        if (__sync_val_compare_and_swap(&state->key, old, key) == old) {
            __builtin_memcpy(state, &fresh, sizeof(fresh));
            return;
        }
    }
}

/* A register write the host sends to a camera; only SCPn's low 16 bits, the port, matter. */
static __always_inline void take_write(__u32 camera, __u32 address, __u32 value, __u32 ifindex)
{
    if (address < SCP0_ADDRESS || address >= SCP0_ADDRESS + STREAM_CHANNEL_STRIDE * STREAM_CHANNELS)
        return;
    if ((address - SCP0_ADDRESS) % STREAM_CHANNEL_STRIDE != 0)
        return;
    struct channel_key channel = {.camera = camera, .channel = (address - SCP0_ADDRESS) / STREAM_CHANNEL_STRIDE};
    __u16 port = bpf_htons(value & 0xffff);
    struct channel_state *known = bpf_map_lookup_elem(&channels, &channel);
    if (known && known->port != port)
        forget_stream(camera, known->port);
    if (port == 0) {
        bpf_map_delete_elem(&channels, &channel);
        return;
    }
    struct channel_state now = {.port = port};
    bpf_map_update_elem(&channels, &channel, &now, BPF_ANY);
    register_stream(camera, port, ifindex);
}

SEC("tc")
int kestrine_tc(struct __sk_buff *skb)
{
    void *data = (void *)(long)skb->data;
    void *end = (void *)(long)skb->data_end;
    int offset = ipv4_offset(data, end);
    struct iphdr ip;
    if (offset == 0 || bpf_skb_load_bytes(skb, offset, &ip, sizeof(ip)) < 0)
        return TC_ACT_UNSPEC;
    if (ip.version != 4 || ip.ihl < 5 || ip.protocol != IPPROTO_UDP || (ip.frag_off & bpf_htons(0x1fff)))
        return TC_ACT_UNSPEC;
    offset += ip.ihl * 4;
    struct udphdr udp;
    if (bpf_skb_load_bytes(skb, offset, &udp, sizeof(udp)) < 0 || udp.dest != bpf_htons(KESTRINE_GVCP_PORT))
        return TC_ACT_UNSPEC;
    offset += sizeof(udp);
    __u8 header[GVCP_HEADER];
    if (bpf_skb_load_bytes(skb, offset, header, sizeof(header)) < 0 || header[0] != GVCP_KEY)
        return TC_ACT_UNSPEC;
    __u16 command = ((__u16)header[2] << 8) | header[3];
    __u16 length = ((__u16)header[4] << 8) | header[5];
    offset += GVCP_HEADER;
    if (command != GVCP_WRITEREG_CMD && command != GVCP_WRITEMEM_CMD)
        return TC_ACT_UNSPEC;
    /* WRITEMEM: one address, then the bytes written there; WRITEREG: address-value pairs. */
    int writes = command == GVCP_WRITEMEM_CMD ? 1 : GVCP_MAX_WRITES;
    for (int i = 0; i < writes && i < GVCP_MAX_WRITES; i++) {
        __u32 pair[2];
        if ((i + 1) * 8 > length || bpf_skb_load_bytes(skb, offset + i * 8, pair, sizeof(pair)) < 0)
            break;
        take_write(ip.daddr, bpf_ntohl(pair[0]), bpf_ntohl(pair[1]), skb->ifindex);
    }
    return TC_ACT_UNSPEC;
}
