/*
 * Starts a task on a detached std::thread and reports a std::system_error from the start as false.
 */
#include "services/DetachedThread.h"

#include <system_error>
#include <thread>

namespace ql
{
bool startDetached (std::function<void()> task)
{
    try
    {
        std::thread (std::move (task)).detach();
        return true;
    }
    catch (const std::system_error&)
    {
        return false;
    }
}
} // namespace ql
