#!/bin/sh
# Writes tests/text/data/windows.cp932.txt: for every character of the Basic
# Multilingual Plane that code page 932 holds, the bytes Windows writes for
# it ("<code point hex> <bytes hex>"). Where several codes read as one
# character (the NEC and IBM extensions), this is the one the cp932 encoder
# must choose; Python's encoder picks the NEC-selected rows (ED, EE) where
# Windows writes the IBM rows (FA to FC).
#
# Asks WideCharToMultiByte, cross-built with MinGW-w64 and run under Wine
# (whose code page tables are Microsoft's). Run once and commit the output:
#
#     tests/text/make_windows_vectors.sh
set -eu
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/cp932.c" <<'C'
#include <stdio.h>
#include <windows.h>

int main(void) {
  for (unsigned c = 0; c < 0x10000; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    WCHAR wide = (WCHAR)c;
    unsigned char out[8];
    BOOL replaced = FALSE;
    int n = WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, &wide, 1, (char *)out, sizeof out, NULL, &replaced);
    if (n <= 0 || replaced) continue;
    printf("%04X ", c);
    for (int i = 0; i < n; ++i) printf("%02X", out[i]);
    printf("\n");
  }
  return 0;
}
C
x86_64-w64-mingw32-gcc -O2 -o "$work/cp932.exe" "$work/cp932.c"
{
  echo "# Written by tests/text/make_windows_vectors.sh from WideCharToMultiByte (code page 932); do not edit."
  WINEDEBUG=-all wine "$work/cp932.exe" | tr -d '\r'
} >"$here/data/windows.cp932.txt"
