/* SPDX-License-Identifier: GPL-3.0-or-later */
/* The import address tables of the delay-loaded DLLs, in a writable section
   of their own: the delay-load helper writes each function's address there
   at its first call. dlltool puts them among the start-up imports (.idata$5),
   which the linker makes read-only since binutils 2.44, as Windows' loader
   leaves them once it has bound them; delay-import.sh moves them here.
   As in .idata, each library's head, its functions and its tail in the order
   of their names: one table per DLL, after the zero that the head puts
   before it, ended by the tail's. */
SECTIONS
{
  .didat BLOCK(__section_alignment__) :
  {
    KEEP (SORT(*)(.didat$5))
  }
}
INSERT AFTER .data;
