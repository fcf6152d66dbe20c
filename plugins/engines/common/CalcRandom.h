#pragma once
// A run's own random numbers: the classic linear congruential generator of the C library's
// rand(), 15-bit draws 0..32767, seeded once per run. Each run owns one, so the draws of its
// worker thread follow from its seed alone, whatever else the process draws.
#include <cstdint>

class CalcRandom
{
  public:
    static constexpr int kMax = 32767;

    explicit CalcRandom(std::uint32_t seed = 1) : m_next(seed) {}
    void seed(std::uint32_t seed) { m_next = seed; }
    int next()
    {
        m_next = m_next * 1103515245u + 12345u;
        return int((m_next / 65536u) % 32768u);
    }

  private:
    std::uint32_t m_next;
};
