#include "engine/input/InputNames.h"

namespace kite {
namespace {

struct KeyEntry {
    KeyCode key;
    const char* name;
};

constexpr KeyEntry kKeys[] = {
    {KeyCode::Escape, "escape"}, {KeyCode::Enter, "enter"}, {KeyCode::Space, "space"}, {KeyCode::Tab, "tab"},
    {KeyCode::F11, "f11"},       {KeyCode::Left, "left"},   {KeyCode::Right, "right"}, {KeyCode::Up, "up"},
    {KeyCode::Down, "down"},     {KeyCode::A, "a"},         {KeyCode::B, "b"},         {KeyCode::C, "c"},
    {KeyCode::D, "d"},           {KeyCode::E, "e"},         {KeyCode::F, "f"},         {KeyCode::G, "g"},
    {KeyCode::H, "h"},           {KeyCode::I, "i"},         {KeyCode::J, "j"},         {KeyCode::K, "k"},
    {KeyCode::L, "l"},           {KeyCode::M, "m"},         {KeyCode::N, "n"},         {KeyCode::O, "o"},
    {KeyCode::P, "p"},           {KeyCode::Q, "q"},         {KeyCode::R, "r"},         {KeyCode::S, "s"},
    {KeyCode::T, "t"},           {KeyCode::U, "u"},         {KeyCode::V, "v"},         {KeyCode::W, "w"},
    {KeyCode::X, "x"},           {KeyCode::Y, "y"},         {KeyCode::Z, "z"},
};

struct PadEntry {
    PadButton button;
    const char* name;
};

constexpr PadEntry kPadButtons[] = {
    {PadButton::A, "a"},           {PadButton::B, "b"},          {PadButton::X, "x"},
    {PadButton::Y, "y"},           {PadButton::Back, "back"},    {PadButton::Start, "start"},
    {PadButton::Guide, "guide"},   {PadButton::LeftStick, "ls"}, {PadButton::RightStick, "rs"},
    {PadButton::LeftShoulder, "lb"}, {PadButton::RightShoulder, "rb"}, {PadButton::DPadUp, "up"},
    {PadButton::DPadDown, "down"}, {PadButton::DPadLeft, "left"}, {PadButton::DPadRight, "right"},
};

} // namespace

const char* keyName(KeyCode key) {
    for (const KeyEntry& e : kKeys)
        if (e.key == key) return e.name;
    return key == KeyCode::Back ? "back" : "other";
}

std::optional<KeyCode> keyCodeFromName(const std::string& name) {
    for (const KeyEntry& e : kKeys)
        if (name == e.name) return e.key;
    return std::nullopt;
}

std::vector<std::string> keyNames() {
    std::vector<std::string> names;
    for (const KeyEntry& e : kKeys) names.emplace_back(e.name);
    return names;
}

const char* padButtonName(PadButton button) {
    for (const PadEntry& e : kPadButtons)
        if (e.button == button) return e.name;
    return "?";
}

std::optional<PadButton> padButtonFromName(const std::string& name) {
    for (const PadEntry& e : kPadButtons)
        if (name == e.name) return e.button;
    return std::nullopt;
}

std::vector<std::string> padButtonNames() {
    std::vector<std::string> names;
    for (const PadEntry& e : kPadButtons) names.emplace_back(e.name);
    return names;
}

} // namespace kite
