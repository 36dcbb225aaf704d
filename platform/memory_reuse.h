#pragma once

// Keeping the memory a search frees for the next search. A search of a large start folder
// builds lists and keys of some megabytes, frees them, and builds them again at the next
// keystroke. By default the C library hands blocks that large back to the system at once,
// and takes fresh ones for the next search, whose every page the system must then supply
// anew: on a virtual machine (a practice's terminal server, a virtual desktop) that cost
// twice the search itself. Kept in the process instead, the next search reuses them.
//
// Linux (glibc) only: a Windows backend would make this do nothing, or tune its own heap.
namespace platform {

// Call once at start, before the first search. The process then keeps up to some tens of
// megabytes of freed memory for reuse.
void keepFreedMemoryForReuse();

} // namespace platform
