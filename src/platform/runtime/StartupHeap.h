// The heap while the program starts. Its first window touches tens of megabytes within a few
// hundred milliseconds, and a first touch costs a page fault for every 4 KB page, which is dear on
// virtual machines: during start-up the heap grows in one large step that the kernel may back with
// 2 MB pages, and large buffers come from the heap instead of mappings of their own.
#pragma once

// Call first thing in main, before any thread starts.
void BeginStartupHeap();

// The heap grows step by step again; buffers of 32 MB and more keep mappings of their own and a
// heap with 64 MB free at its end gives memory back. Call once the first window has been painted.
void EndStartupHeap();

// The heap's limits as this program set them: blocks from MappedFrom bytes on get mappings of
// their own, and free memory at the heap's end is kept up to KeptUpTo bytes (0: the library's
// own, which it moves as large blocks come and go).
struct THeapLimits {
  int MappedFrom = 0;
  int KeptUpTo = 0;
};
THeapLimits HeapLimits();
// Raises the limits to at least these; a limit set higher before (by the start-up, say) stays.
void RaiseHeapLimits(int MappedFrom, int KeptUpTo);

// Faults in the first bytes of the calling thread's own heap at once. A thread's first allocation
// gives it a heap of its own, whose pages its first work would fault in one by one as it grows:
// some 12 microseconds a page on a virtual machine, against 1 for a page faulted in with others.
// Call at the start of a thread that will work with about that much memory, once the limits
// above have been raised beyond it (else nothing is done).
void WarmThreadHeap(int bytes);
