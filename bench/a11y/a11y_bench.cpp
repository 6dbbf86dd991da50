// What a screen reader costs the main thread in a large file list: the report list of the main
// window (its size, its three columns) filled with 10 or 100,000 rows on the offscreen platform,
// and a reader that walks the list's accessible children, reading each one's name, and asks the
// table for its last row. Run:
//   build/release/bench/a11y/bench_a11y
// The figure to look at is the walk of 100,000 rows against the walk of 10.

#include <benchmark/benchmark.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QCoreApplication>

#include <memory>
#include <string>
#include <vector>

#include "bench/support/gui_bench.h"
#include "toolkit/list_view.h"

namespace {

std::unique_ptr<tolvane::TListView> FilledList(long rows) {
    auto view = std::make_unique<tolvane::TListView>(nullptr);
    view->AddColumn("File", 150);
    view->AddColumn("Size", 100, Qt::AlignRight);
    view->AddColumn("Sectors on CD", 100, Qt::AlignRight);
    view->SetSortByCaption(true);
    std::vector<tolvane::TListRow> filled;
    filled.reserve(static_cast<std::size_t>(rows));
    for (long i = 0; i < rows; ++i)
        filled.emplace_back(QString::fromStdString("file" + std::to_string(i * 48271 % 1000003)),
                            QStringList{QString::number(i % 7 * 1000), QString::number(i % 7)});
    view->AddRows(std::move(filled));
    view->resize(381, 297);
    view->show();
    QCoreApplication::processEvents();
    return view;
}

void BM_WalkAccessibleList(benchmark::State& state) {
    const auto view = FilledList(state.range(0));
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view.get());
    long children = 0;
    for (auto _ : state) {
        children = list->childCount();
        for (int i = 0; i < children; ++i)
            if (QAccessibleInterface* child = list->child(i))
                benchmark::DoNotOptimize(child->text(QAccessible::Name));
        if (QAccessibleTableInterface* table = list->tableInterface())
            benchmark::DoNotOptimize(
                table->cellAt(table->rowCount() - 1, 0)->text(QAccessible::Name));
    }
    state.counters["rows"] = static_cast<double>(state.range(0));
    state.counters["children"] = static_cast<double>(children);
}
BENCHMARK(BM_WalkAccessibleList)->Arg(10)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return tolvane::bench::RunGuiBenchmarks(argc, argv);
}
