// Deterministic hashing, random numbers and gradient noise for textures and sampling.
#pragma once

#include <cstdint>

#include "vector.h"

std::uint32_t hash32(std::uint32_t x);
std::uint32_t hash32(std::uint32_t a, std::uint32_t b, std::uint32_t c = 0);

// A small deterministic generator, seeded from a hash.
class Random {
public:
    explicit Random(std::uint32_t seed) : state_(hash32(seed) | 1u) {}
    std::uint32_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    double uniform() { return (next() >> 8) * (1.0 / 16777216.0); }  // [0, 1)
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }

private:
    std::uint32_t state_;
};

double noise3(const Vec3& p);                 // gradient noise, about -1..1
double fbm3(Vec3 p, int octaves);             // fractal sum, about -1..1
double noise1(double x, std::uint32_t seed);  // smooth 1D noise, -1..1
double fbm1(double x, int octaves, std::uint32_t seed);
