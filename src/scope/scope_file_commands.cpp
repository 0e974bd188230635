/*
 * Saves the chart's recording to a file and loads one back into it. Saving copies the ring of
 * samples into a plain vector and passes it with the settings to the writer; opening does the
 * reverse and fills the ring's slots directly. In both directions an empty path from the dialog
 * ends the command quietly. When opening, the chart and the settings are touched only after the
 * file has passed its checks.
 */
#include "scope/scope_file_commands.h"

#include "app/data_file_messages.h"
#include "app/file_dialog.h"
#include "scope/capture/scope_file.h"
#include "scope/diagramx.h"
#include "scope/oscx_texts.h"

#include <algorithm>
#include <vector>

namespace {

FileDialogRequest SaveDialog_dati{FileDialogRequest::save, {}, {}, QStringLiteral("(*.qvz)"), QStringLiteral("qvz")};
FileDialogRequest OpenDialog_open{FileDialogRequest::open, {}, {}, QStringLiteral("(*.qvz)"), {}};

// The held samples, oldest first. Taken after the dialog: a capture that went
// on meanwhile is saved as it stands now.
std::vector<scope_point> held_samples(const Diagramx& chart)
{
    std::vector<scope_point> samples(chart.diagram_sample_count());
    for (std::uint32_t i = 0; i < samples.size(); ++i) {
        // Index i counts from the oldest sample at head; ring_add turns it into the slot that
        // holds it.
        const std::uint32_t slot = chart.ring_add(chart.head, i);
        for (std::uint8_t c = 0; c < 4; ++c)
            samples[i][c] = c < chart.channel_count ? chart.slot_value(slot, c) : 0.0;
    }
    return samples;
}

} // namespace

bool oscx_save_chart(QWidget* parent, const Diagramx& chart, const scope_settings& settings)
{
    if (chart.diagram_sample_count() == 0) {
        file_warning(parent, text_now(oscx_text::nothing_to_save));
        return false;
    }
    const QString path = run_file_dialog(parent, SaveDialog_dati);
    if (path.isEmpty())
        return false;
    const std::vector<scope_point> samples = held_samples(chart);
    if (!write_succeeded(parent, write_scope_file(fs_path(path), settings, samples)))
        return false;
    file_information(parent, text_now(oscx_text::saved));
    return true;
}

QString oscx_open_file(QWidget* parent, Diagramx& chart, scope_settings& settings)
{
    // The request is a shared object, so its title is looked up at each call, in the words that
    // apply now.
    OpenDialog_open.title = text_now(oscx_text::open);
    const QString path = run_file_dialog(parent, OpenDialog_open);
    if (path.isEmpty())
        return {};
    const ScopeFileRead read = read_scope_file(fs_path(path));
    if (read.error || read.content.status == ScopeFileStatus::wrong) {
        file_warning(parent, text_now(oscx_text::wrong_file));
        return {};
    }
    if (read.content.status == ScopeFileStatus::incompatible) {
        file_warning(parent, text_now(oscx_text::incompatible));
        return {};
    }
    // Every sample of the file goes into the store as it stands: adding them
    // one by one would trim them to the window of the recording shown before.
    chart.diagram_reset();
    const std::vector<scope_point>& samples = read.content.samples;
    // The store takes at most capacity - 1 samples: with a capacity of 8, a file of 10 fills slots
    // 0 to 6 and leaves tail at 7, still a slot of its own.
    const auto count = static_cast<std::uint32_t>(std::min<std::size_t>(samples.size(), chart.capacity - 1));
    // A sample has four values; a chart with fewer channels takes the first ones.
    const std::size_t channels = std::min<std::size_t>(chart.channel_count, 4);
    for (std::uint32_t i = 0; i < count; ++i)
        std::copy_n(samples[i].data(), channels, chart.slot_values(i));
    chart.head = 0;
    chart.tail = count;
    settings = read.content.settings;
    return path;
}
