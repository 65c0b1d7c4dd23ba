#!/usr/bin/env bash
# Exits 0 if this machine's kernel runs 32-bit x86 programs, else 1, and prints nothing.
# Machines of the same kind differ here (a kernel without IA32 emulation says "Exec format
# error"), so ask the kernel rather than guess from the machine.
#   runs32bit.sh
set -u
program=$(mktemp) || exit 1
trap 'rm -f "$program"' EXIT

# A static i386 ELF of 96 bytes: the ELF header, one loadable segment, and the code
#   mov ebx, 42; mov eax, 1 (exit); int 0x80
# loaded at 0x08048000 and started at 0x08048054, just after the headers.
{
    printf '\177ELF\1\1\1\0\0\0\0\0\0\0\0\0'
    printf '\2\0\3\0\1\0\0\0\124\200\4\10\64\0\0\0\0\0\0\0\0\0\0\0\64\0\40\0\1\0\0\0\0\0\0\0'
    printf '\1\0\0\0\0\0\0\0\0\200\4\10\0\200\4\10\140\0\0\0\140\0\0\0\5\0\0\0\0\20\0\0'
    printf '\273\52\0\0\0\270\1\0\0\0\315\200'
} >"$program"
chmod +x "$program"

"$program" >/dev/null 2>&1
[ $? -eq 42 ]
