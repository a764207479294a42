// Sine and exponential from plain arithmetic, so that regenerated sounds are byte-identical on
// every machine whatever its maths library does in the last bit.
#pragma once

#include <cmath>

namespace portable {

constexpr double pi = 3.14159265358979323846;
constexpr double ln2 = 0.69314718055994530942;

// sin(2 pi x) for any x, from a Taylor series after reducing x to a quarter turn.
inline double Sin2Pi(double x) {
    x -= std::floor(x); // exact: [0, 1)
    if (x >= 0.5) {
        x -= 1.0; // [-0.5, 0.5)
    }
    if (x > 0.25) {
        x = 0.5 - x;
    } else if (x < -0.25) {
        x = -0.5 - x;
    }
    double y = 2.0 * pi * x; // |y| <= pi / 2
    double y2 = y * y;
    double sum = 1.0 / 1307674368000.0; // 1/15!
    sum = sum * -y2 + 1.0 / 6227020800.0;
    sum = sum * -y2 + 1.0 / 39916800.0;
    sum = sum * -y2 + 1.0 / 362880.0;
    sum = sum * -y2 + 1.0 / 5040.0;
    sum = sum * -y2 + 1.0 / 120.0;
    sum = sum * -y2 + 1.0 / 6.0;
    sum = sum * -y2 + 1.0;
    // The alternating signs above: 1 - y2/6 + y2^2/120 - ...
    return y * sum;
}

// e^x, by splitting off a power of two (exact with ldexp) and a Taylor series for the rest.
inline double Exp(double x) {
    if (x < -700.0) {
        return 0.0;
    }
    double k = std::floor(x / ln2 + 0.5);
    double r = x - k * ln2; // |r| <= ln2 / 2 (about)
    double sum = 1.0;
    for (int n = 16; n >= 1; --n) {
        sum = 1.0 + sum * r / n;
    }
    return std::ldexp(sum, static_cast<int>(k));
}

inline double Pow2(double x) {
    return Exp(x * ln2);
}

// Frequency of a MIDI note number (69 = A 440 Hz).
inline double NoteFrequency(double note) {
    return 440.0 * Pow2((note - 69.0) / 12.0);
}

// A fixed-seed noise source (xorshift32), uniform in [-1, 1).
struct Noise {
    unsigned state;
    explicit Noise(unsigned seed) : state(seed ? seed : 1u) {}
    double Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<double>(state) / 2147483648.0 - 1.0;
    }
};

} // namespace portable
