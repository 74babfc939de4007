#pragma once
// Whether this machine shows any GPU device to the process at all. Without one the only OpenGL
// there can be is a software rasteriser, and the window draws in software without loading
// OpenGL to ask it.
namespace kite {

// True when a GPU device node is present (or when the platform has no way to tell).
bool hasGpuDevice();

} // namespace kite
