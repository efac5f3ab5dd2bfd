/* The floor for adding up a list: a small C program that reads the plain
   notation of the bench's list (37'1-1/2: a minus, feet, inches, a fraction
   whose denominator divides 16) and prints the same text lines as footinch,
   the dimension padded to 20 columns, "#= ", the entry half and the total
   half, with a formatter written by hand for whole sixteenths. It knows
   nothing else: no blanks, comments or C lines, no checks, and no feet past
   the "%" form of their field (10^8 feet). */
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum { kReadBlock = 1 << 20, kWriteBlock = 1 << 18, kWrittenColumns = 20 };

/* The reduced fraction's cells, numerator then denominator, by sixteenths. */
static const char kFraction[16][5] = {
    " 016", " 116", " 1 8", " 316", " 1 4", " 516", " 3 8", " 716",
    " 1 2", " 916", " 5 8", "1116", " 3 4", "1316", " 7 8", "1516",
};

static const char* digits(const char* p, long* value) {
  long v = 0;
  while (*p >= '0' && *p <= '9') v = v * 10 + (*p++ - '0');
  *value = v;
  return p;
}

/* A line in sixteenths of an inch. */
static long sixteenthsOf(const char* p) {
  long feet = 0, inches = 0, numerator = 0, denominator = 16, number;
  const int negative = *p == '-';
  if (negative) ++p;
  p = digits(p, &number);
  if (*p == '\'') {
    feet = number;
    p = digits(p + 1, &number);
  }
  inches = number;
  if (*p == '-') {
    p = digits(p + 1, &numerator);
    if (*p == '/') p = digits(p + 1, &denominator);
    if (denominator == 0) denominator = 16;
  }
  number = (feet * 12 + inches) * 16 + numerator * 16 / denominator;
  return negative ? -number : number;
}

/* One half: the sign columns, then feet'inches-numerator/denominator". The
   feet are footinch's single-precision figure, rounded past 2^24, and from
   10 000 on written as "%" and all their digits. */
static char* putHalf(char* o, long value, int signColumns) {
  const unsigned long m = (unsigned long)(value < 0 ? -value : value);
  unsigned long feet = (unsigned long)(float)(m / 192);
  const unsigned inches = (unsigned)(m / 16 % 12);
  const char* fraction = kFraction[m % 16];
  char digits[24];
  int length = 0, i;
  do {
    digits[length++] = (char)('0' + feet % 10);
    feet /= 10;
  } while (feet != 0);
  memset(o, ' ', (size_t)signColumns);
  if (value < 0) o[signColumns - 1] = '-';
  o += signColumns;
  if (length <= 4) {
    for (i = length; i < 4; ++i) *o++ = ' ';
  } else {
    *o++ = '%';
  }
  while (length > 0) *o++ = digits[--length];
  o[0] = '\'';
  o[1] = inches >= 10 ? '1' : ' ';
  o[2] = (char)('0' + inches % 10);
  o[3] = '-';
  o[4] = fraction[0];
  o[5] = fraction[1];
  o[6] = '/';
  o[7] = fraction[2];
  o[8] = fraction[3];
  o[9] = '"';
  return o + 10;
}

static int writeAll(const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = write(1, data, size);
    if (n <= 0) return 0;
    data += n;
    size -= (size_t)n;
  }
  return 1;
}

int main(void) {
  char* in = malloc(kReadBlock + 1);
  char* out = malloc(kWriteBlock + 4096);
  size_t held = 0, written = 0;
  long total = 0;
  if (in == NULL || out == NULL) return 1;
  for (;;) {
    const ssize_t n = read(0, in + held, kReadBlock - held);
    size_t used;
    char *line, *end;
    if (n < 0) return 1;
    used = held + (size_t)n;
    in[used] = '\n'; /* the last line, without its line end, once the input ends */
    line = in;
    while ((end = memchr(line, '\n', used + (n == 0) - (size_t)(line - in))) != NULL) {
      const size_t length = (size_t)(end - line);
      const long entry = sixteenthsOf(line);
      char* o = out + written;
      if (length == 0 && end == in + used) break;
      total += entry;
      memcpy(o, line, length);
      if (length < kWrittenColumns) memset(o + length, ' ', kWrittenColumns - length);
      o += length < kWrittenColumns ? kWrittenColumns : length;
      memcpy(o, "#= ", 3);
      o = putHalf(o + 3, entry, 1);
      o = putHalf(o, total, 4);
      *o++ = '\n';
      written = (size_t)(o - out);
      if (written >= kWriteBlock) {
        if (!writeAll(out, written)) return 1;
        written = 0;
      }
      line = end + 1;
    }
    if (n == 0) break;
    held = used - (size_t)(line - in);
    memmove(in, line, held);
  }
  return writeAll(out, written) ? 0 : 1;
}
