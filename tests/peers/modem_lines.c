/* Modem lines for a pseudo-terminal: a pty has no CTS, DSR, carrier or ring
 * and refuses DTR and RTS, so a program that watches or drives them fails on
 * it. Preloaded into a 32-bit Wine, this library answers the modem-control
 * ioctls for one pty from a state file that the test's peer shares:
 *   bytes 0-3  the lines the peer raises (TIOCM_CTS, TIOCM_DSR, TIOCM_CAR, TIOCM_RNG)
 *   bytes 4-7  the lines the program raises (TIOCM_DTR, TIOCM_RTS)
 * each a little-endian word that only its own side writes.
 * KOVERT_MODEM_TTY names the pty (its link), KOVERT_MODEM_STATE the file.
 * Every other call goes to the C library unchanged. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

typedef int (*ioctl_fn)(int, unsigned long, void *);

enum { PEER_LINES = 0, PROGRAM_LINES = 4 };
static const int kPeerMask = TIOCM_CTS | TIOCM_DSR | TIOCM_CAR | TIOCM_RNG;
static const int kProgramMask = TIOCM_DTR | TIOCM_RTS;

static int is_watched(int fd) {
  const char *tty = getenv("KOVERT_MODEM_TTY");
  struct stat mine, watched;
  if (!tty || !getenv("KOVERT_MODEM_STATE")) return 0;
  if (fstat(fd, &mine) != 0 || !S_ISCHR(mine.st_mode)) return 0;
  return stat(tty, &watched) == 0 && S_ISCHR(watched.st_mode) && mine.st_rdev == watched.st_rdev;
}

static uint32_t read_word(int at) {
  unsigned char b[4] = {0, 0, 0, 0};
  int fd = open(getenv("KOVERT_MODEM_STATE"), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    if (pread(fd, b, 4, at) != 4) memset(b, 0, sizeof b);
    close(fd);
  }
  return (uint32_t)b[0] | (uint32_t)b[1] << 8 | (uint32_t)b[2] << 16 | (uint32_t)b[3] << 24;
}

static int write_program_lines(uint32_t lines) {
  unsigned char b[4] = {(unsigned char)lines, (unsigned char)(lines >> 8), (unsigned char)(lines >> 16),
                        (unsigned char)(lines >> 24)};
  int fd = open(getenv("KOVERT_MODEM_STATE"), O_WRONLY | O_CLOEXEC);
  int ok = fd >= 0 && pwrite(fd, b, 4, PROGRAM_LINES) == 4;
  if (fd >= 0) close(fd);
  return ok ? 0 : -1;
}

/* Answers a modem-control request for the watched pty: 1 when answered
 * (*result set), 0 when the request is not one of ours. */
static int modem_request(unsigned long request, void *arg, int *result) {
  uint32_t program = read_word(PROGRAM_LINES) & kProgramMask;
  int bits = 0;
  switch (request) {
    case TIOCMGET:
      bits = (int)((read_word(PEER_LINES) & kPeerMask) | program);
      memcpy(arg, &bits, sizeof bits);
      *result = 0;
      return 1;
    case TIOCMSET:
    case TIOCMBIS:
    case TIOCMBIC:
      memcpy(&bits, arg, sizeof bits);
      bits &= kProgramMask;
      if (request == TIOCMSET) program = (uint32_t)bits;
      else if (request == TIOCMBIS) program |= (uint32_t)bits;
      else program &= ~(uint32_t)bits;
      *result = write_program_lines(program);
      return 1;
    default: return 0;
  }
}

static int forward(const char *name, int fd, unsigned long request, void *arg) {
  ioctl_fn real = (ioctl_fn)dlsym(RTLD_NEXT, name);
  int result;
  if (arg && is_watched(fd) && modem_request(request, arg, &result)) return result;
  return real ? real(fd, request, arg) : -1;
}

/* 32-bit glibc built with 64-bit time calls this name; older callers ioctl. */
int __ioctl_time64(int fd, unsigned long request, ...) {
  va_list args;
  va_start(args, request);
  void *arg = va_arg(args, void *);
  va_end(args);
  return forward("__ioctl_time64", fd, request, arg);
}

int ioctl(int fd, unsigned long request, ...) {
  va_list args;
  va_start(args, request);
  void *arg = va_arg(args, void *);
  va_end(args);
  return forward("ioctl", fd, request, arg);
}
