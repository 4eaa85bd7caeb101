#include "dsp/InstructionSet.h"

namespace quillow
{
namespace dsp
{
namespace
{
Isa detectWidest() noexcept
{
#if QD_X86
    // Static initialisers ask too, maybe before the runtime's own has run.
    __builtin_cpu_init();
    if (__builtin_cpu_supports ("avx512bw"))
        return Isa::avx512;
    if (__builtin_cpu_supports ("avx2"))
        return Isa::avx2;
    return Isa::sse2;
#else
    return Isa::portable;
#endif
}
} // namespace

Isa widestIsa() noexcept
{
    static const Isa widest = detectWidest();
    return widest;
}

std::vector<Isa> availableIsas()
{
    std::vector<Isa> isas;
    for (auto isa : { Isa::portable, Isa::sse2, Isa::avx2, Isa::avx512 })
        if (isa <= widestIsa())
            isas.push_back (isa);
    return isas;
}
} // namespace dsp
} // namespace quillow
