#pragma once

// Counts calls of the C allocation functions made by the current thread while
// a scope is alive. The framework's audio buffers allocate with malloc
// directly, which counting operator new alone would miss.
class CountingMallocs
{
public:
    CountingMallocs();
    ~CountingMallocs();

    long count() const;

    CountingMallocs (const CountingMallocs&) = delete;
    CountingMallocs& operator= (const CountingMallocs&) = delete;
};
