// The additive feedback generator: 31 words of state seeded by the minimal standard
// multiplicative generator (16807 modulo 2^31 - 1), run 310 steps before its first value; each
// value is the sum of the words 31 and 3 steps back, without its lowest bit.
#include "platform/runtime/random_generator.h"

#include <cstdint>

namespace runtime {

namespace {

constexpr int degree = 31;
constexpr int separation = 3;
constexpr int64_t modulus = 2147483647;

uint32_t state[degree];
int front = separation; // the word the next value is added into
int rear = 0;           // the word added to it

uint32_t Step() {
    state[front] += state[rear];
    uint32_t value = state[front] >> 1;
    front = (front + 1) % degree;
    rear = (rear + 1) % degree;
    return value;
}

struct Seeded {
    Seeded() { SeedRandom(1); }
};
// Before any srand the generator is as srand(1) leaves it, as the C library's is.
const Seeded seededAtStart;

} // namespace

void SeedRandom(unsigned int seed) {
    // The seed is taken as a signed 32-bit word, as the C library takes it.
    int64_t word = static_cast<int32_t>(seed == 0 ? 1 : seed);
    state[0] = static_cast<uint32_t>(word);
    for (int i = 1; i < degree; ++i) {
        word = (16807 * word) % modulus;
        if (word < 0) {
            word += modulus;
        }
        state[i] = static_cast<uint32_t>(word);
    }
    front = separation;
    rear = 0;
    for (int i = 0; i < 10 * degree; ++i) {
        Step();
    }
}

int NextRandom() {
    return static_cast<int>(Step());
}

} // namespace runtime
