// Argon2id (version 0x13) in small steps that the page drives: argon2_start hashes the inputs and
// writes the first two blocks of every lane, argon2_fill_segment fills one lane's share of one
// slice, and argon2_finish folds the last column into the tag. Lanes of one slice touch disjoint
// blocks, so separate workers over one shared memory may fill them at the same time.
//
// Built with -nostdlib for wasm32. Nothing here keeps state between calls, and no function takes
// the address of a local: every instance over the shared memory starts its shadow stack at the same
// place, so all working blocks live in the scratch area the caller hands out per lane.
#include <stddef.h>
#include <stdint.h>

#define BLOCK_WORDS 128
#define BLOCK_BYTES 1024
#define SYNC_POINTS 4
#define ARGON2ID 2
#define ADDRESSES_PER_BLOCK 128

typedef struct {
  uint64_t v[BLOCK_WORDS];
} block;

void *memset(void *dest, int value, size_t count) {
  unsigned char *out = dest;
  while (count--) *out++ = (unsigned char)value;
  return dest;
}

void *memcpy(void *dest, const void *src, size_t count) {
  unsigned char *out = dest;
  const unsigned char *in = src;
  while (count--) *out++ = *in++;
  return dest;
}

static uint64_t load64(const uint8_t *p) {
  uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = (value << 8) | p[i];
  return value;
}

static void store32(uint8_t *p, uint32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = (uint8_t)(value >> (8 * i));
}

static void store64(uint8_t *p, uint64_t value) {
  for (int i = 0; i < 8; ++i) p[i] = (uint8_t)(value >> (8 * i));
}

static uint64_t rotr64(uint64_t w, unsigned c) { return (w >> c) | (w << (64 - c)); }

// ---- BLAKE2b ---------------------------------------------------------------------------------

static const uint64_t blake2b_iv[8] = {
    0x6a09e667f3bcc908ULL, 0xbb67ae8584caa73bULL, 0x3c6ef372fe94f82bULL, 0xa54ff53a5f1d36f1ULL,
    0x510e527fade682d1ULL, 0x9b05688c2b3e6c1fULL, 0x1f83d9abfb41bd6bULL, 0x5be0cd19137e2179ULL,
};

static const uint8_t blake2b_sigma[12][16] = {
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, {14, 10, 4, 8, 9, 15, 13, 6, 1, 12, 0, 2, 11, 7, 5, 3},
    {11, 8, 12, 0, 5, 2, 15, 13, 10, 14, 3, 6, 7, 1, 9, 4}, {7, 9, 3, 1, 13, 12, 11, 14, 2, 6, 5, 10, 4, 0, 15, 8},
    {9, 0, 5, 7, 2, 4, 10, 15, 14, 1, 11, 12, 6, 8, 3, 13}, {2, 12, 6, 10, 0, 11, 8, 3, 4, 13, 7, 5, 15, 14, 1, 9},
    {12, 5, 1, 15, 14, 13, 4, 10, 0, 7, 6, 3, 9, 2, 8, 11}, {13, 11, 7, 14, 12, 1, 3, 9, 5, 0, 15, 4, 8, 6, 2, 10},
    {6, 15, 14, 9, 11, 3, 0, 8, 12, 2, 13, 7, 1, 4, 10, 5}, {10, 2, 8, 4, 7, 6, 1, 5, 15, 11, 9, 14, 3, 12, 13, 0},
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, {14, 10, 4, 8, 9, 15, 13, 6, 1, 12, 0, 2, 11, 7, 5, 3},
};

// The hash state lives in caller memory (see the file comment).
typedef struct {
  uint64_t h[8];
  uint64_t t[2];
  uint64_t m[16];
  uint64_t v[16];
  uint8_t buf[128];
  size_t buflen;
  size_t outlen;
} blake2b_state;

#define B2_G(r, i, a, b, c, d)                       \
  do {                                               \
    a = a + b + S->m[blake2b_sigma[r][2 * i]];       \
    d = rotr64(d ^ a, 32);                           \
    c = c + d;                                       \
    b = rotr64(b ^ c, 24);                           \
    a = a + b + S->m[blake2b_sigma[r][2 * i + 1]];   \
    d = rotr64(d ^ a, 16);                           \
    c = c + d;                                       \
    b = rotr64(b ^ c, 63);                           \
  } while (0)

static void blake2b_compress(blake2b_state *S, const uint8_t *chunk, int last) {
  uint64_t *v = S->v;
  for (int i = 0; i < 16; ++i) S->m[i] = load64(chunk + 8 * i);
  for (int i = 0; i < 8; ++i) v[i] = S->h[i];
  for (int i = 0; i < 8; ++i) v[i + 8] = blake2b_iv[i];
  v[12] ^= S->t[0];
  v[13] ^= S->t[1];
  if (last) v[14] = ~v[14];
  for (int r = 0; r < 12; ++r) {
    B2_G(r, 0, v[0], v[4], v[8], v[12]);
    B2_G(r, 1, v[1], v[5], v[9], v[13]);
    B2_G(r, 2, v[2], v[6], v[10], v[14]);
    B2_G(r, 3, v[3], v[7], v[11], v[15]);
    B2_G(r, 4, v[0], v[5], v[10], v[15]);
    B2_G(r, 5, v[1], v[6], v[11], v[12]);
    B2_G(r, 6, v[2], v[7], v[8], v[13]);
    B2_G(r, 7, v[3], v[4], v[9], v[14]);
  }
  for (int i = 0; i < 8; ++i) S->h[i] ^= v[i] ^ v[i + 8];
}

static void blake2b_init(blake2b_state *S, size_t outlen) {
  for (int i = 0; i < 8; ++i) S->h[i] = blake2b_iv[i];
  S->h[0] ^= 0x01010000ULL ^ outlen;
  S->t[0] = S->t[1] = 0;
  S->buflen = 0;
  S->outlen = outlen;
}

static void blake2b_update(blake2b_state *S, const uint8_t *in, size_t len) {
  while (len > 0) {
    // The last chunk is kept back until the final call marks it.
    if (S->buflen == 128) {
      S->t[0] += 128;
      if (S->t[0] < 128) S->t[1]++;
      blake2b_compress(S, S->buf, 0);
      S->buflen = 0;
    }
    size_t take = 128 - S->buflen;
    if (take > len) take = len;
    memcpy(S->buf + S->buflen, in, take);
    S->buflen += take;
    in += take;
    len -= take;
  }
}

static void blake2b_final(blake2b_state *S, uint8_t *out) {
  S->t[0] += S->buflen;
  if (S->t[0] < S->buflen) S->t[1]++;
  memset(S->buf + S->buflen, 0, 128 - S->buflen);
  blake2b_compress(S, S->buf, 1);
  for (size_t i = 0; i < S->outlen; ++i) out[i] = (uint8_t)(S->h[i / 8] >> (8 * (i % 8)));
}

// H' of the Argon2 paper: a hash of any length built from 64-byte BLAKE2b outputs.
// `chain` is 128 bytes of scratch.
static void blake2b_long(blake2b_state *S, uint8_t *chain, uint8_t *out, uint32_t outlen, const uint8_t *in,
                         size_t inlen) {
  uint8_t *length = chain + 64;
  store32(length, outlen);
  if (outlen <= 64) {
    blake2b_init(S, outlen);
    blake2b_update(S, length, 4);
    blake2b_update(S, in, inlen);
    blake2b_final(S, out);
    return;
  }
  blake2b_init(S, 64);
  blake2b_update(S, length, 4);
  blake2b_update(S, in, inlen);
  blake2b_final(S, chain);
  memcpy(out, chain, 32);
  out += 32;
  uint32_t remaining = outlen - 32;
  while (remaining > 64) {
    blake2b_init(S, 64);
    blake2b_update(S, chain, 64);
    blake2b_final(S, chain);
    memcpy(out, chain, 32);
    out += 32;
    remaining -= 32;
  }
  blake2b_init(S, remaining);
  blake2b_update(S, chain, 64);
  blake2b_final(S, out);
}

// ---- the compression function G -------------------------------------------------------------

#ifdef __wasm_simd128__
#include <wasm_simd128.h>

// The same rounds two words at a time: each vector holds two neighbouring words of the 16 a round
// works on, as A0 = (v0, v1), A1 = (v2, v3), B0 = (v4, v5) and so on.
static v128_t blamka2(v128_t x, v128_t y) {
  v128_t low_x = wasm_i32x4_shuffle(x, x, 0, 2, 0, 2);
  v128_t low_y = wasm_i32x4_shuffle(y, y, 0, 2, 0, 2);
  v128_t product = wasm_u64x2_extmul_low_u32x4(low_x, low_y);
  return wasm_i64x2_add(wasm_i64x2_add(x, y), wasm_i64x2_add(product, product));
}

static v128_t rotr32(v128_t x) { return wasm_i32x4_shuffle(x, x, 1, 0, 3, 2); }
static v128_t rotr24(v128_t x) { return wasm_i8x16_shuffle(x, x, 3, 4, 5, 6, 7, 0, 1, 2, 11, 12, 13, 14, 15, 8, 9, 10); }
static v128_t rotr16(v128_t x) { return wasm_i8x16_shuffle(x, x, 2, 3, 4, 5, 6, 7, 0, 1, 10, 11, 12, 13, 14, 15, 8, 9); }
static v128_t rotr63(v128_t x) { return wasm_v128_or(wasm_u64x2_shr(x, 63), wasm_i64x2_add(x, x)); }

#define G_PAIR(A, B, C, D)            \
  do {                                \
    A = blamka2(A, B);                \
    D = rotr32(wasm_v128_xor(D, A));  \
    C = blamka2(C, D);                \
    B = rotr24(wasm_v128_xor(B, C));  \
    A = blamka2(A, B);                \
    D = rotr16(wasm_v128_xor(D, A));  \
    C = blamka2(C, D);                \
    B = rotr63(wasm_v128_xor(B, C));  \
  } while (0)

static void round_pairs(v128_t *a0, v128_t *a1, v128_t *b0, v128_t *b1, v128_t *c0, v128_t *c1, v128_t *d0,
                        v128_t *d1) {
  v128_t A0 = *a0, A1 = *a1, B0 = *b0, B1 = *b1, C0 = *c0, C1 = *c1, D0 = *d0, D1 = *d1;
  G_PAIR(A0, B0, C0, D0);
  G_PAIR(A1, B1, C1, D1);
  // Diagonals: (v0, v5, v10, v15), (v1, v6, v11, v12), (v2, v7, v8, v13), (v3, v4, v9, v14).
  v128_t B0d = wasm_i64x2_shuffle(B0, B1, 1, 2), B1d = wasm_i64x2_shuffle(B1, B0, 1, 2);
  v128_t D0d = wasm_i64x2_shuffle(D1, D0, 1, 2), D1d = wasm_i64x2_shuffle(D0, D1, 1, 2);
  G_PAIR(A0, B0d, C1, D0d);
  G_PAIR(A1, B1d, C0, D1d);
  *a0 = A0;
  *a1 = A1;
  *b0 = wasm_i64x2_shuffle(B1d, B0d, 1, 2);
  *b1 = wasm_i64x2_shuffle(B0d, B1d, 1, 2);
  *c0 = C0;
  *c1 = C1;
  *d0 = wasm_i64x2_shuffle(D0d, D1d, 1, 2);
  *d1 = wasm_i64x2_shuffle(D1d, D0d, 1, 2);
}

static void fill_block(const block *prev, const block *ref, block *next, int with_xor, block *work) {
  v128_t *r = (v128_t *)work[0].v;
  v128_t *keep = (v128_t *)work[1].v;
  const v128_t *p = (const v128_t *)prev->v;
  const v128_t *q = (const v128_t *)ref->v;
  v128_t *n = (v128_t *)next->v;
  for (int i = 0; i < BLOCK_WORDS / 2; ++i) {
    r[i] = wasm_v128_xor(p[i], q[i]);
    keep[i] = with_xor ? wasm_v128_xor(r[i], n[i]) : r[i];
  }
  for (int i = 0; i < 8; ++i) {
    v128_t *c = r + 8 * i;
    round_pairs(&c[0], &c[1], &c[2], &c[3], &c[4], &c[5], &c[6], &c[7]);
  }
  for (int i = 0; i < 8; ++i) {
    round_pairs(&r[i], &r[i + 8], &r[i + 16], &r[i + 24], &r[i + 32], &r[i + 40], &r[i + 48], &r[i + 56]);
  }
  for (int i = 0; i < BLOCK_WORDS / 2; ++i) n[i] = wasm_v128_xor(keep[i], r[i]);
}
#else
static uint64_t fBlaMka(uint64_t x, uint64_t y) {
  const uint64_t m = 0xFFFFFFFFULL;
  return x + y + 2 * ((x & m) * (y & m));
}

#define ARGON2_G(a, b, c, d)  \
  do {                        \
    a = fBlaMka(a, b);        \
    d = rotr64(d ^ a, 32);    \
    c = fBlaMka(c, d);        \
    b = rotr64(b ^ c, 24);    \
    a = fBlaMka(a, b);        \
    d = rotr64(d ^ a, 16);    \
    c = fBlaMka(c, d);        \
    b = rotr64(b ^ c, 63);    \
  } while (0)

#define ROUND(v0, v1, v2, v3, v4, v5, v6, v7, v8, v9, v10, v11, v12, v13, v14, v15) \
  do {                                                                               \
    ARGON2_G(v0, v4, v8, v12);                                                       \
    ARGON2_G(v1, v5, v9, v13);                                                       \
    ARGON2_G(v2, v6, v10, v14);                                                      \
    ARGON2_G(v3, v7, v11, v15);                                                      \
    ARGON2_G(v0, v5, v10, v15);                                                      \
    ARGON2_G(v1, v6, v11, v12);                                                      \
    ARGON2_G(v2, v7, v8, v13);                                                       \
    ARGON2_G(v3, v4, v9, v14);                                                       \
  } while (0)

// next = G(prev, ref), XORed into next's old content when `with_xor` (passes after the first).
// `work` is two blocks of scratch.
static void fill_block(const block *prev, const block *ref, block *next, int with_xor, block *work) {
  uint64_t *r = work[0].v;
  uint64_t *keep = work[1].v;
  for (int i = 0; i < BLOCK_WORDS; ++i) r[i] = ref->v[i] ^ prev->v[i];
  for (int i = 0; i < BLOCK_WORDS; ++i) keep[i] = with_xor ? r[i] ^ next->v[i] : r[i];
  for (int i = 0; i < 8; ++i) {
    uint64_t *q = r + 16 * i;
    ROUND(q[0], q[1], q[2], q[3], q[4], q[5], q[6], q[7], q[8], q[9], q[10], q[11], q[12], q[13], q[14], q[15]);
  }
  for (int i = 0; i < 8; ++i) {
    uint64_t *q = r + 2 * i;
    ROUND(q[0], q[1], q[16], q[17], q[32], q[33], q[48], q[49], q[64], q[65], q[80], q[81], q[96], q[97], q[112],
          q[113]);
  }
  for (int i = 0; i < BLOCK_WORDS; ++i) next->v[i] = keep[i] ^ r[i];
}
#endif

// ---- the exported steps ---------------------------------------------------------------------

// Bytes of scratch each lane's worker needs for argon2_fill_segment.
#define SEGMENT_SCRATCH_BLOCKS 5
// Bytes of scratch argon2_start and argon2_finish need (hash state, chain, block buffer, H0 seed).
#define HASH_SCRATCH_BYTES 4096

__attribute__((export_name("segment_scratch_bytes"))) uint32_t segment_scratch_bytes(void) {
  return SEGMENT_SCRATCH_BLOCKS * BLOCK_BYTES;
}

__attribute__((export_name("hash_scratch_bytes"))) uint32_t hash_scratch_bytes(void) { return HASH_SCRATCH_BYTES; }

typedef struct {
  blake2b_state state;
  uint8_t chain[128];
  uint8_t seed[72];  // H0 followed by the block index and the lane
  uint8_t bytes[BLOCK_BYTES];
} hash_scratch;

// `prehash` holds the H0 input as the format lays it out (cost settings, then password, salt,
// secret and associated data each behind its length); H0 seeds blocks 0 and 1 of every lane.
__attribute__((export_name("argon2_start"))) void argon2_start(const uint8_t *prehash, uint32_t prehash_length,
                                                               block *memory, uint32_t lanes, uint32_t lane_length,
                                                               hash_scratch *scratch) {
  blake2b_init(&scratch->state, 64);
  blake2b_update(&scratch->state, prehash, prehash_length);
  blake2b_final(&scratch->state, scratch->seed);
  for (uint32_t lane = 0; lane < lanes; ++lane) {
    for (uint32_t index = 0; index < 2; ++index) {
      store32(scratch->seed + 64, index);
      store32(scratch->seed + 68, lane);
      blake2b_long(&scratch->state, scratch->chain, scratch->bytes, BLOCK_BYTES, scratch->seed, 72);
      block *target = &memory[lane * lane_length + index];
      for (int i = 0; i < BLOCK_WORDS; ++i) target->v[i] = load64(scratch->bytes + 8 * i);
    }
  }
  memset(scratch, 0, sizeof *scratch);
}

// The tag: H' over the XOR of every lane's last block.
__attribute__((export_name("argon2_finish"))) void argon2_finish(const block *memory, uint32_t lanes,
                                                                 uint32_t lane_length, uint8_t *tag,
                                                                 uint32_t tag_length, hash_scratch *scratch) {
  uint8_t *folded = scratch->bytes;
  for (int i = 0; i < BLOCK_WORDS; ++i) {
    uint64_t word = 0;
    for (uint32_t lane = 0; lane < lanes; ++lane) word ^= memory[lane * lane_length + lane_length - 1].v[i];
    store64(folded + 8 * i, word);
  }
  blake2b_long(&scratch->state, scratch->chain, tag, tag_length, folded, BLOCK_BYTES);
  memset(scratch, 0, sizeof *scratch);
}

// Where in the reference lane the block at `index` of this segment takes its second input.
static uint32_t reference_index(uint32_t pass, uint32_t slice, uint32_t segment_length, uint32_t lane_length,
                                uint32_t index, uint32_t pseudo_random, int same_lane) {
  uint32_t area;
  if (pass == 0) {
    if (slice == 0) area = index - 1;
    else if (same_lane) area = slice * segment_length + index - 1;
    else area = slice * segment_length - (index == 0 ? 1 : 0);
  } else {
    if (same_lane) area = lane_length - segment_length + index - 1;
    else area = lane_length - segment_length - (index == 0 ? 1 : 0);
  }
  uint64_t relative = pseudo_random;
  relative = (relative * relative) >> 32;
  relative = area - 1 - (((uint64_t)area * relative) >> 32);
  uint32_t start = 0;
  if (pass != 0 && slice != SYNC_POINTS - 1) start = (slice + 1) * segment_length;
  return (uint32_t)((start + relative) % lane_length);
}

// Fills the blocks of `lane` in `slice` of `pass`. Argon2id takes its references from a hash of
// the position during the first half of the first pass and from the previous block afterwards.
__attribute__((export_name("argon2_fill_segment"))) void argon2_fill_segment(block *memory, uint32_t lanes,
                                                                             uint32_t lane_length, uint32_t passes,
                                                                             uint32_t pass, uint32_t slice,
                                                                             uint32_t lane, block *scratch) {
  block *work = scratch;  // two blocks
  block *addresses = scratch + 2;
  block *input = scratch + 3;
  block *zero = scratch + 4;
  const uint32_t segment_length = lane_length / SYNC_POINTS;
  const int by_position = pass == 0 && slice < SYNC_POINTS / 2;
  if (by_position) {
    memset(input, 0, BLOCK_BYTES);
    memset(zero, 0, BLOCK_BYTES);
    input->v[0] = pass;
    input->v[1] = lane;
    input->v[2] = slice;
    input->v[3] = (uint64_t)lanes * lane_length;
    input->v[4] = passes;
    input->v[5] = ARGON2ID;
  }
  uint32_t start = (pass == 0 && slice == 0) ? 2 : 0;
  if (by_position && start != 0) {
    input->v[6]++;
    fill_block(zero, input, addresses, 0, work);
    fill_block(zero, addresses, addresses, 0, work);
  }
  uint32_t offset = lane * lane_length + slice * segment_length + start;
  uint32_t previous = offset % lane_length == 0 ? offset + lane_length - 1 : offset - 1;
  for (uint32_t i = start; i < segment_length; ++i, ++offset, ++previous) {
    if (offset % lane_length == 1) previous = offset - 1;
    uint64_t pseudo_random;
    if (by_position) {
      if (i % ADDRESSES_PER_BLOCK == 0) {
        input->v[6]++;
        fill_block(zero, input, addresses, 0, work);
        fill_block(zero, addresses, addresses, 0, work);
      }
      pseudo_random = addresses->v[i % ADDRESSES_PER_BLOCK];
    } else {
      pseudo_random = memory[previous].v[0];
    }
    uint32_t ref_lane = (uint32_t)((pseudo_random >> 32) % lanes);
    if (pass == 0 && slice == 0) ref_lane = lane;
    uint32_t ref_index = reference_index(pass, slice, segment_length, lane_length, i, (uint32_t)pseudo_random,
                                         ref_lane == lane);
    fill_block(&memory[previous], &memory[(uint64_t)lane_length * ref_lane + ref_index], &memory[offset], pass != 0,
               work);
  }
}
