/*
 * Gathers the inputs, checks each picture, parts the shown from the refused and puts the shown
 * ones in order. LeftOut later turns the gathering's notes and the refused pictures into lines. A
 * gathering failure returns its nonzero code before any member changes.
 */
#include "show_pictures.h"

#include <random>

#include "picture_gathering.h"
#include "picture_order.h"

int CShowPictures::Choose(const std::vector<std::string>& inputs, const ShowOptions& options, std::string& problem) {
    CPictureGathering gathering;
    const int gathered = gathering.Gather(inputs, options.recursive, problem);
    if (gathered != 0) {
        return gathered;
    }
    settingsFolder_ = gathering.SettingsFolder();
    notes_ = gathering.Notes();
    std::vector<std::string> paths;
    std::vector<std::string> labels;
    for (const GatheredPicture& picture : gathering.Pictures()) {
        paths.push_back(picture.path);
        labels.push_back(picture.label);
    }
    const std::vector<CheckedPicture> checked = CheckPictures(paths, labels);
    // `shown` and `keys` grow together: keys[k] describes checked[shown[k]].
    std::vector<size_t> shown;
    std::vector<OrderKey> keys;
    for (size_t i = 0; i < checked.size(); ++i) {
        if (!checked[i].shown) {
            refused_.push_back(checked[i]);
            continue;
        }
        shown.push_back(i);
        keys.push_back(OrderKey{gathering.Pictures()[i].orderPath, checked[i].Date()});
    }
    // Starts as the given order, which stands when the pictures came from no folder and no order
    // was asked for.
    std::vector<size_t> order(shown.size());
    for (size_t k = 0; k < order.size(); ++k) order[k] = k;
    if (gathering.FromFolder() || options.orderGiven) {
        order = ShowOrder(keys, options.order, std::random_device{}());
    }
    // Two lookups: if picture 1 of 0 to 2 was refused, `shown` is {0, 2}, and an order of {1, 0}
    // shows picture 2, then 0.
    for (size_t k : order) {
        shown_.push_back(checked[shown[k]]);
    }
    return 0;
}

std::vector<std::string> CShowPictures::LeftOut(const std::string& ending) const {
    std::vector<std::string> lines;
    const std::string noted = "; left out";
    for (const std::string& note : notes_) {
        // The size test comes first because the subtraction would wrap for a shorter note.
        const bool ends = note.size() >= noted.size() && note.compare(note.size() - noted.size(), noted.size(), noted) == 0;
        lines.push_back((ends ? note.substr(0, note.size() - noted.size()) : note) + ending);
    }
    for (const std::string& line : LeftOutLines(refused_, ending)) {
        lines.push_back(line);
    }
    return lines;
}
