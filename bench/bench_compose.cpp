// Composing the names of a 1,000,000-row pass against a hand-written loop
// that builds the same names directly (decimal digits by hand, padding,
// concatenation). Both write into one reused buffer, as the pass does before
// it stores each name, so the figure shows the composer's own overhead. The
// composer counts its decimal index up from row to row; the baseline writes
// every number anew, as a plain loop does.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <iterator>
#include <vector>

#include "bench_ratio.h"
#include "naming/compose.h"

namespace kavrin {
namespace {

constexpr std::int64_t kRows = 1'000'000;
constexpr int kWidth = 7;
constexpr IndexMode kNumbersAutomatic{true, true};

// Old names and extensions change from row to row, as they do in a pass: a
// baseline that copied one compile-time constant would be inlined into a few
// moves and measure nothing real.
struct Row {
  Text oldName;
  Text extension;
};

std::vector<Row> sampleRows() {
  const TextView stems[] = {u"DSC_", u"IMG_20230714_", u"holiday photo from the beach ", u"scan ", u"track "};
  const TextView extensions[] = {u".jpg", u".jpeg", u".png", u".JPG"};
  std::vector<Row> rows;
  for (std::uint32_t k = 0; k < 1024; ++k) {
    Text name(stems[k % std::size(stems)]);
    for (std::uint32_t digits = k * 2654435761u % 100000; digits != 0; digits /= 10)
      name.push_back(static_cast<char16_t>(u'0' + digits % 10));
    rows.push_back({name, Text(extensions[k % std::size(extensions)])});
  }
  return rows;
}

const std::vector<Row> kSampleRows = sampleRows();

const Row& rowAt(std::int64_t index) { return kSampleRows[static_cast<std::size_t>(index) & 1023]; }

enum Formats { kImage, kIndexAndOldName, kBoth };

void appendPaddedDecimal(Text& out, std::int64_t value, int width) {
  char16_t digits[20];
  char16_t* first = std::end(digits);
  do {
    *--first = static_cast<char16_t>(u'0' + value % 10);
    value /= 10;
  } while (value != 0);
  const auto length = static_cast<int>(std::end(digits) - first);
  if (length < width) out.append(static_cast<std::size_t>(width - length), u'0');
  out.append(first, static_cast<std::size_t>(length));
}

void composePass(TextView format, const FixNameRules& rules, Text& out) {
  NameComposer composer(format, kNumbersAutomatic, kWidth, rules);
  for (RunningIndex index = 1; index <= kRows; ++index) {
    const Row& row = rowAt(index);
    composer.compose(out, row.oldName, row.extension, index);
    benchmark::DoNotOptimize(out.data());
  }
}

void plainImagePass(Text& out) {
  for (std::int64_t index = 1; index <= kRows; ++index) {
    out.clear();
    out.append(u"IMAGE000");
    appendPaddedDecimal(out, index, kWidth);
    out.append(rowAt(index).extension);
    benchmark::DoNotOptimize(out.data());
  }
}

void plainIndexAndOldNamePass(Text& out) {
  for (std::int64_t index = 1; index <= kRows; ++index) {
    const Row& row = rowAt(index);
    out.clear();
    appendPaddedDecimal(out, index, kWidth);
    out.append(u" - ");
    out.append(row.oldName);
    out.append(row.extension);
    benchmark::DoNotOptimize(out.data());
  }
}

void BM_Compose(benchmark::State& state) {
  const FixNameRules rules;  // factory values: the old name goes in unchanged
  Text out;
  for (auto _ : state) {
    if (state.range(0) != kIndexAndOldName) composePass(u"IMAGE000/i", rules, out);
    if (state.range(0) != kImage) composePass(u"/i - /n", rules, out);
    benchmark::ClobberMemory();
  }
}

void BM_Plain(benchmark::State& state) {
  Text out;
  for (auto _ : state) {
    if (state.range(0) != kIndexAndOldName) plainImagePass(out);
    if (state.range(0) != kImage) plainIndexAndOldNamePass(out);
    benchmark::ClobberMemory();
  }
}

// Each pair runs back to back, so a change in the machine's load between the
// cases of one figure is as small as it can be.
BENCHMARK(BM_Compose)->Arg(kBoth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Plain)->Arg(kBoth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Compose)->Arg(kImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Plain)->Arg(kImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Compose)->Arg(kIndexAndOldName)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Plain)->Arg(kIndexAndOldName)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kavrin

int main(int argc, char** argv) {
  return kavrin::bench::runAndPrintRatios(
      argc, argv,
      {{"compose_1m", "BM_Compose/2", "BM_Plain/2"},
       {"compose_1m_image", "BM_Compose/0", "BM_Plain/0"},
       {"compose_1m_index_old_name", "BM_Compose/1", "BM_Plain/1"}},
      {"1,000,000 rows per pass, numbers mode, Automatic on, width 7; compose_1m runs both formats",
       "formats \"IMAGE000/i\" and \"/i - /n\"; old names of 4 to 34 characters and extensions vary by row"});
}
