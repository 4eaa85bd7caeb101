/*
 * Asks the processor at run time which vector instructions it has and offers the result as one
 * best choice or as a list.
 */
#include "render/VectorIsa.h"

namespace quillow
{
VectorIsa bestVectorIsa()
{
#if QUILLOW_VECTOR_X86
    // Looked up once, on the first call.
    static const auto best = __builtin_cpu_supports ("avx512bw") ? VectorIsa::avx512
                             : __builtin_cpu_supports ("avx2")   ? VectorIsa::avx2
                                                                 : VectorIsa::sse2;
    return best;
#else
    return VectorIsa::portable;
#endif
}

std::vector<VectorIsa> availableVectorIsas()
{
    std::vector<VectorIsa> isas { VectorIsa::portable };
    if (bestVectorIsa() != VectorIsa::portable)
        isas.push_back (VectorIsa::sse2);
    // Relies on the enumerators running from narrowest to widest.
    if (bestVectorIsa() >= VectorIsa::avx2)
        isas.push_back (VectorIsa::avx2);
    if (bestVectorIsa() == VectorIsa::avx512)
        isas.push_back (VectorIsa::avx512);
    return isas;
}
} // namespace quillow
