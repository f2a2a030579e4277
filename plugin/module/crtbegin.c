/* The start of the 32-bit module's unwind table, and its registration with
 * the unwinder linked into the module, in place of the toolchain's crtbegin.o
 * (the link finds this one first, through -B; docs/architecture.md, "The
 * module file itself", says why). The toolchain's crtend.o stays: it ends the
 * table and calls the registration before any other constructor runs.
 *
 * Compiled without unwind entries of its own, so the marker below is all it
 * puts into the table; the module's entries follow it. */
#include <stdlib.h>

/* The unwinder's entry points (libgcc's unwind-dw2-fde), statically linked. */
void __register_frame_info(const void* begin, void* object);
void* __deregister_frame_info(const void* begin);

void __gcc_register_frame(void);
void __gcc_deregister_frame(void);

/* The first byte of the module's unwind table: the unwinder reads from here
 * to the zero length that crtend.o puts at its end. */
static const char tableStart[] __attribute__((used, section(".eh_frame"), aligned(4))) = {};

/* The unwinder's record of the table, which it links into its list of
 * tables. GCC's own record is six words; the rest is room to spare. */
static void* tableRecord[16];

/* Called at load by crtend.o's constructor. Always the module's own
 * unwinder, whatever else is loaded in the process: the module's code throws
 * through that one only. */
void __gcc_register_frame(void) {
  __register_frame_info(tableStart, tableRecord);
  /* At unload, after every static destructor (registered first, run last);
   * it also frees the sorted index the unwinder made of the table. */
  atexit(__gcc_deregister_frame);
}

void __gcc_deregister_frame(void) { __deregister_frame_info(tableStart); }
