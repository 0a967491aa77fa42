/* The least work reading Exif and IPTC needs, in plain C: one open per file, its head read once
 * (more only when a segment runs past it), the segments walked in memory to the Exif directory
 * entries and the IPTC resource block. Usage: metadata_floor <passes> <file>... ; prints the
 * number of entries and IPTC bytes found so that the work cannot be skipped. */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

/* The first read of each file, as large as ours: the metadata of most photos ends within it. */
enum { kHead = 16384 };

static unsigned U16(const unsigned char* p, int big) {
  return big ? (unsigned)(p[0] << 8 | p[1]) : (unsigned)(p[1] << 8 | p[0]);
}

static unsigned long U32(const unsigned char* p, int big) {
  return big ? (unsigned long)p[0] << 24 | (unsigned long)p[1] << 16 | (unsigned long)p[2] << 8 | p[3]
             : (unsigned long)p[3] << 24 | (unsigned long)p[2] << 16 | (unsigned long)p[1] << 8 | p[0];
}

/* Entries of the IFD at offset in a TIFF block of n bytes, and of the Exif IFD it points to. */
static long CountEntries(const unsigned char* t, size_t n, unsigned long offset, int big, int depth) {
  if (offset + 2 > n) return 0;
  unsigned count = U16(t + offset, big);
  long found = 0;
  for (unsigned i = 0; i < count && offset + 2 + (i + 1) * 12 <= n; ++i) {
    const unsigned char* e = t + offset + 2 + i * 12;
    ++found;
    if (depth == 0 && U16(e, big) == 0x8769) found += CountEntries(t, n, U32(e + 8, big), big, 1);
  }
  return found;
}

static long ReadFile(const char* path, unsigned char** buf, size_t* cap) {
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  ssize_t got = read(fd, *buf, kHead);
  size_t have = got > 0 ? (size_t)got : 0;
  long found = 0;
  size_t at = 2;
  if (have < 4 || (*buf)[0] != 0xFF || (*buf)[1] != 0xD8) goto done;
  while (at + 4 <= have) {
    unsigned char* b = *buf;
    if (b[at] != 0xFF) break;
    unsigned marker = b[at + 1];
    if (marker == 0xDA || marker == 0xD9) break;
    size_t len = (size_t)(b[at + 2] << 8 | b[at + 3]);
    if (len < 2) break;
    size_t end = at + 2 + len;
    if (end > have) {  /* the segment runs past the head: read the rest of it */
      if (end > *cap) {
        *cap = end;
        *buf = realloc(*buf, *cap);
        b = *buf;
      }
      ssize_t more = pread(fd, b + have, end - have, (off_t)have);
      if (more <= 0) break;
      have += (size_t)more;
      if (end > have) break;
    }
    const unsigned char* d = b + at + 4;
    size_t dn = len - 2;
    if (marker == 0xE1 && dn > 14 && memcmp(d, "Exif\0\0", 6) == 0) {
      const unsigned char* t = d + 6;
      int big = t[0] == 'M';
      found += CountEntries(t, dn - 6, U32(t + 4, big), big, 0);
    } else if (marker == 0xED && dn > 14 && memcmp(d, "Photoshop 3.0", 14) == 0) {
      for (size_t p = 14; p + 12 <= dn;) {
        unsigned id = U16(d + p + 4, 1);
        size_t name = d[p + 6], q = p + 7 + name + ((name & 1) ? 0 : 1);
        if (q + 4 > dn) break;
        size_t size = U32(d + q, 1);
        if (id == 0x0404) found += (long)size;
        p = q + 4 + size + (size & 1);
      }
    }
    at = end;
  }
done:
  close(fd);
  return found;
}

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  int passes = atoi(argv[1]);
  size_t cap = kHead;
  unsigned char* buf = malloc(cap);
  long found = 0;
  for (int p = 0; p < passes; ++p)
    for (int i = 2; i < argc; ++i) found += ReadFile(argv[i], &buf, &cap);
  free(buf);
  printf("%ld\n", found);
  return 0;
}
