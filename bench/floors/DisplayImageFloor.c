/* The least work a display image needs, in plain C over libjpeg-turbo: a DCT-scaled decode,
 * a streaming area-average reduction to at most 1024 pixels on the long side and a quality 75
 * encode, streaming the file. Usage: display_image_floor <in.jpg> <out.jpg>
 * display_image_floor --baseline starts (libjpeg loaded) and ends at once: its start-up alone. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <jpeglib.h>

enum { kMaxSide = 1024 };

/* Source span [lo, hi) of output pixel i, in source pixels. */
static void Span(int i, int src, int dst, double* lo, double* hi) {
  *lo = (double)i * src / dst;
  *hi = (double)(i + 1) * src / dst;
}

int main(int argc, char** argv) {
  if (argc == 2 && strcmp(argv[1], "--baseline") == 0) return 0;
  if (argc != 3) return 2;
  FILE* in = fopen(argv[1], "rb");
  if (!in) return 1;
  struct jpeg_decompress_struct d;
  struct jpeg_error_mgr err;
  d.err = jpeg_std_error(&err);
  jpeg_create_decompress(&d);
  jpeg_stdio_src(&d, in);
  jpeg_read_header(&d, TRUE);
  int w = (int)d.image_width, h = (int)d.image_height;
  int ow = w > h ? kMaxSide : (int)((long long)w * kMaxSide / h);
  int oh = w > h ? (int)((long long)h * kMaxSide / w) : kMaxSide;
  int m = 8;
  for (int s = 1; s < 8; ++s)
    if ((w * s + 7) / 8 >= ow && (h * s + 7) / 8 >= oh) {
      m = s;
      break;
    }
  d.scale_num = (unsigned)m;
  d.scale_denom = 8;
  d.out_color_space = JCS_RGB;
  jpeg_start_decompress(&d);
  int sw = (int)d.output_width, sh = (int)d.output_height;
  unsigned char* line = malloc((size_t)sw * 3);
  double* acc = calloc((size_t)ow * 3, sizeof(double));
  double* reduced = malloc((size_t)ow * 3 * sizeof(double));
  unsigned char* out = malloc((size_t)ow * oh * 3);
  int oy = 0;
  double ylo, yhi;
  Span(0, sh, oh, &ylo, &yhi);
  for (int sy = 0; sy < sh; ++sy) {
    JSAMPROW row = line;
    jpeg_read_scanlines(&d, &row, 1);
    /* The row reduced horizontally. */
    for (int x = 0; x < ow; ++x) {
      double lo, hi, r = 0, g = 0, b = 0;
      Span(x, sw, ow, &lo, &hi);
      for (int sx = (int)lo; sx < sw && sx < hi; ++sx) {
        double a = (sx + 1 < hi ? sx + 1 : hi) - (sx > lo ? sx : lo);
        r += a * line[sx * 3];
        g += a * line[sx * 3 + 1];
        b += a * line[sx * 3 + 2];
      }
      reduced[x * 3] = r;
      reduced[x * 3 + 1] = g;
      reduced[x * 3 + 2] = b;
    }
    /* Spread over the output rows this source row covers. */
    double top = sy, bottom = sy + 1;
    while (oy < oh) {
      double a = (bottom < yhi ? bottom : yhi) - (top > ylo ? top : ylo);
      for (int i = 0; i < ow * 3; ++i) acc[i] += a * reduced[i];
      if (bottom < yhi) break;
      double area = (yhi - ylo) * ((double)sw / ow);
      for (int i = 0; i < ow * 3; ++i) {
        double v = acc[i] / area + 0.5;
        out[(size_t)oy * ow * 3 + i] = (unsigned char)(v > 255 ? 255 : v);
        acc[i] = 0;
      }
      ++oy;
      Span(oy, sh, oh, &ylo, &yhi);
      if (bottom <= ylo) break;
    }
  }
  jpeg_finish_decompress(&d);
  jpeg_destroy_decompress(&d);
  fclose(in);

  struct jpeg_compress_struct c;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* encoded = NULL;
  unsigned long encodedSize = 0;
  jpeg_mem_dest(&c, &encoded, &encodedSize);
  c.image_width = (JDIMENSION)ow;
  c.image_height = (JDIMENSION)oh;
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 75, TRUE);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    JSAMPROW row = out + (size_t)c.next_scanline * ow * 3;
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  FILE* f = fopen(argv[2], "wb");
  int ok = f && fwrite(encoded, 1, encodedSize, f) == encodedSize;
  if (f) fclose(f);
  free(encoded);
  free(out);
  free(reduced);
  free(acc);
  free(line);
  return ok ? 0 : 1;
}
