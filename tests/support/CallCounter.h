#pragma once

namespace quillow
{
namespace testsupport
{
// Counts the calls of one kind that the test binary's hooks note on the
// calling thread while an instance is alive. Kept out of line, so the
// compiler never assumes a hooked library call leaves the count alone.
class CallCounter
{
public:
    enum class Kind
    {
        allocations,
        locks
    };

    explicit CallCounter (Kind kind);
    ~CallCounter();

    long count() const;

    // For the hooks: allocates nothing and takes no lock.
    static void note (Kind kind) noexcept;

    CallCounter (const CallCounter&) = delete;
    CallCounter& operator= (const CallCounter&) = delete;

private:
    Kind kind;
};
} // namespace testsupport
} // namespace quillow
