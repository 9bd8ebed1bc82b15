// SPDX-FileCopyrightText: 2027 The trovak authors
// SPDX-License-Identifier: MIT
// The window "História".
#include "window/history_window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "controls/save_dialog.h"
#include "services/message_box.h"
#include "window/layout.h"

namespace {

// Turns a finished TrialHistory into two lists, a chart and an export. ShowHistory reads the log
// through a builder and hands the result to the form, which keeps it unchanged in history_. The
// lists get their texts row by row through OnData, so their item counts must match history_, while
// DrawChart paints once, at the end of the constructor. Series are taken to lie oldest first: the
// list counts back from the end and the chart joins them in order.
constexpr const char* kNone = "–";

void Place(TControl& control, const layout::Bounds& at) { control.SetBounds(at.left, at.top, at.width, at.height); }

// Whole where it is whole, else to a tenth, with a decimal comma as in Slovak.
std::string Number(std::optional<double> value)
{
    if (!value) return kNone;
    char text[32];
    // The test for a whole number comes before rounding: 231 gives "231" and 231.5 gives "231,5",
    // but 249.96 gives "250,0".
    if (*value == std::floor(*value)) std::snprintf(text, sizeof text, "%.0f", *value);
    else std::snprintf(text, sizeof text, "%.1f", *value);
    std::string shown = text;
    std::ranges::replace(shown, '.', ',');
    return shown;
}

std::string Number(std::optional<int32_t> value) { return value ? std::to_string(*value) : kNone; }

// "1 séria", "2 série", "5 sérií".
std::string SeriesCount(size_t count)
{
    const char* word = count == 1 ? "séria" : count >= 2 && count <= 4 ? "série" : "sérií";
    return std::to_string(count) + " " + word;
}

// The chart's frame in its bitmap: room for the times at the left, the title
// and the legend above, the dates below.
constexpr int kLeft = 52, kRight = 12, kTop = 24, kBottom = 22;

// A test's line over the columns of pixels it crosses: from each column's
// first median to its last, with a stroke from its least to its most, so that
// a hundred thousand series cost no more than the chart's width.
struct Column {
    // Pixels grow downwards, so low is the topmost pixel and stands for the slowest median in the
    // column, high for the fastest. first and last keep the order of arrival, for the joins to the
    // neighbouring columns.
    int x, first, last, low, high;
};

void Add(std::vector<Column>& columns, int x, int y)
{
    // Only the last column is compared, so points must come with x never falling. Heights 100, 80
    // and 90 at one x end as first 100, last 90, low 80, high 100.
    if (!columns.empty() && columns.back().x == x) {
        Column& c = columns.back();
        c.last = y, c.low = std::min(c.low, y), c.high = std::max(c.high, y);
        return;
    }
    columns.push_back({x, y, y, y, y});
}

void DrawLine(TCanvas& canvas, const std::vector<Column>& columns)
{
    for (size_t i = 0; i < columns.size(); ++i) {
        const Column& c = columns[i];
        if (i > 0) {
            canvas.MoveTo(columns[i - 1].x, columns[i - 1].last);
            canvas.LineTo(c.x, c.first);
        }
        canvas.MoveTo(c.x, c.low);
        // One past high, so a column holding a single median, where low equals high, still gets a
        // stroke one pixel long.
        canvas.LineTo(c.x, c.high + 1);
    }
}

}  // namespace

THistoryForm::THistoryForm(TrialHistory history) : history_(std::move(history))
{
    SetCaption("História");
    SetClientSize(layout::history::kClientWidth, layout::history::kClientHeight);
    SetPositionScreenCenter();
    SetColor(clBtnFace);
    SetFontPointSize(8);

    ListView1 = Own<TListView>(*this);
    Place(*ListView1, layout::history::kSummary);
    ListView1->SetAccessibleName("Súhrn testov");
    ListView1->SetColumns({{"Test", 130}, {"Najlepší čas", 130}, {"Medián posledných 10 sérií", 230}, {"Počet sérií", 100}});
    ListView1->OnData = [this](int row) -> std::vector<std::string> {
        const TestSummary& s = row == 0 ? history_.visual : history_.sound;
        return {row == 0 ? "Vizuálny test" : "Zvukový test", Number(s.best), Number(s.medianOfLast10),
                std::to_string(s.series)};
    };
    ListView1->SetItemCount(2);

    Image1 = Own<TImage>(*this);
    Place(*Image1, layout::history::kChart);
    Image1->SetAccessibleName("Graf mediánov sérií");

    ListView2 = Own<TListView>(*this);
    Place(*ListView2, layout::history::kSeries);
    ListView2->SetAccessibleName("Série");
    ListView2->SetColumns({{"Dátum", 130}, {"Test", 90}, {"1", 55}, {"2", 55}, {"3", 55}, {"4", 55}, {"5", 55},
                           {"Priemer", 100}, {"Medián", 80}, {"Najrýchlejší", 90}});
    ListView2->OnData = [this](int row) -> std::vector<std::string> {
        // With three series, row 0 reads index 2 and row 2 reads index 0. The subtraction is
        // unsigned, so a row must stay below the item count or the index wraps round to a huge
        // one.
        const SeriesOfTrials& s = history_.series[history_.series.size() - 1 - static_cast<size_t>(row)];
        std::vector<std::string> texts{LocalTimeText(s.startedAt, s.offsetMinutes), s.visual ? "vizuálny" : "zvukový"};
        // Cells follow the columns by position, so times must hold five entries for the later ones
        // to stay under their headings. An unfinished series loses its average but keeps its
        // median and fastest time.
        for (const auto& time : s.times) texts.push_back(Number(time));
        texts.push_back(s.Finished() ? Number(s.Average()) : "nedokončená");
        texts.push_back(Number(s.Median()));
        texts.push_back(Number(s.Fastest()));
        return texts;
    };
    ListView2->SetItemCount(static_cast<int>(history_.series.size()));

    Button1 = Own<TButton>(*this);
    Place(*Button1, layout::history::kExport);
    Button1->SetCaption("Exportovať…");
    Button2 = Own<TButton>(*this);
    Place(*Button2, layout::history::kClose);
    Button2->SetCaption("Zavrieť");
    Button2->SetFocus();

    Button1->OnClick = [this] { Button1Click(); };
    Button2->OnClick = [this] { Button2Click(); };
    DrawChart();
}

void THistoryForm::DrawChart()
{
    TCanvas& canvas = Image1->Canvas();
    const int width = canvas.Width(), height = canvas.Height();
    canvas.Brush.Color = clWhite;
    canvas.FillRect({0, 0, width, height});
    const int plotWidth = width - kLeft - kRight, plotHeight = height - kTop - kBottom;

    // Pointers into history_.series, good as long as that vector is left alone. Series without a
    // median affect neither the scale nor the time span.
    std::vector<const SeriesOfTrials*> shown;
    double highest = 0;
    for (const SeriesOfTrials& s : history_.series)
        if (const auto median = s.Median()) shown.push_back(&s), highest = std::max(highest, *median);
    // The times up to a whole hundred above the slowest median, a line each 100 ms (50 below 300).
    const int top = std::max(100, static_cast<int>(std::ceil(highest / 100)) * 100);
    // A slowest median of 312.5 gives a top of 400 and lines at 0, 100, 200, 300 and 400. The step
    // need not divide the top: at 1100 it is 500, and the highest line stands at 1000.
    const int step = top <= 300 ? 50 : top <= 1000 ? 100 : top <= 3000 ? 500 : 1000;
    // Subtracted because pixels grow downwards: with a plot 170 high and a top of 400, 0 ms falls
    // on 194, 200 ms on 109 and 400 ms on 24.
    const auto yOf = [&](double ms) { return kTop + plotHeight - static_cast<int>(std::lround(ms / top * plotHeight)); };
    canvas.Font = {clBlack, 11};
    for (int ms = 0; ms <= top; ms += step) {
        canvas.Pen.Color = ms == 0 ? clBlack : clSilver;
        canvas.MoveTo(kLeft, yOf(ms));
        canvas.LineTo(kLeft + plotWidth, yOf(ms));
        const std::string label = std::to_string(ms);
        canvas.TextOut(kLeft - 6 - canvas.TextWidth(label), yOf(ms) - 6, label);
    }
    canvas.Pen.Color = clBlack;
    canvas.MoveTo(kLeft, kTop);
    canvas.LineTo(kLeft, kTop + plotHeight + 1);
    canvas.TextOut(kLeft, 4, "Medián série (ms)");
    const int legend = width - kRight - canvas.TextWidth("—  Vizuálny test    —  Zvukový test");
    canvas.Font.Color = clNavy;
    canvas.TextOut(legend, 4, "—  Vizuálny test");
    canvas.Font.Color = clMaroon;
    canvas.TextOut(legend + canvas.TextWidth("—  Vizuálny test    "), 4, "—  Zvukový test");
    canvas.Font.Color = clBlack;
    // Returns before front() and back() are called, which need at least one element; the axes and
    // a scale up to 100 ms are already drawn.
    if (shown.empty()) {
        canvas.TextOut(kLeft + 12, kTop + plotHeight / 2 - 6, "Zatiaľ žiadna séria.");
        Image1->SetAccessibleDescription("Zatiaľ žiadna séria.");
        return;
    }

    // Across the time from the first series to the last.
    const int64_t first = shown.front()->startedAt, last = shown.back()->startedAt;
    const auto xOf = [&](int64_t at) {
        // A single series, or several with the same start, would divide by zero below, so they
        // stand in the middle.
        if (last == first) return kLeft + plotWidth / 2;
        // The last series lands on the plot's last pixel, hence plotWidth - 1: with a width of
        // 820, a start a quarter of the way along gives 52 + 205 = 257.
        return kLeft + static_cast<int>(std::lround(double(at - first) / double(last - first) * (plotWidth - 1)));
    };
    canvas.TextOut(kLeft, height - kBottom + 5, LocalTimeText(first, shown.front()->offsetMinutes));
    const std::string lastDate = LocalTimeText(last, shown.back()->offsetMinutes);
    canvas.TextOut(kLeft + plotWidth - canvas.TextWidth(lastDate), height - kBottom + 5, lastDate);
    std::string description;
    for (const bool visual : {true, false}) {
        std::vector<Column> columns;
        const SeriesOfTrials* latest = nullptr;
        size_t count = 0;
        for (const SeriesOfTrials* s : shown) {
            const auto median = s->Median();  // every series shown has one
            if (s->visual != visual || !median) continue;
            Add(columns, xOf(s->startedAt), yOf(*median));
            latest = s, ++count;
        }
        canvas.Pen.Color = visual ? clNavy : clMaroon;
        DrawLine(canvas, columns);
        // A test with no series shown leaves latest null and reads "0 sérií." without a median.
        // The space before "Zvukový" parts the two sentences.
        description += std::string(visual ? "Vizuálny test: " : " Zvukový test: ") + SeriesCount(count) +
                       (latest ? ", medián poslednej " + Number(latest->Median()) + " ms." : ".");
    }
    Image1->SetAccessibleDescription(description);
}

void THistoryForm::Button1Click()
{
    TSaveDialog dialog;
    dialog.Title = "Exportovať históriu";
    dialog.FileName = kTrialLogFile;
    dialog.Filter = "CSV (*.csv)";
    if (!dialog.Execute(*this)) return;
    if (!ExportTrialLog(dialog.FileName))
        ShowMessage("Nedá sa zapísať do " + std::filesystem::path(dialog.FileName).filename().string() + ".");
}

void THistoryForm::Button2Click() { Close(); }

void ShowHistory()
{
    TrialHistoryBuilder builder;
    // The log is read before the form is built, so the window shows it as it stood when opened.
    ReadTrials([&](const TrialRecord& record) { builder.Add(record); });
    THistoryForm form(builder.Take());
    form.ShowModal();
}
