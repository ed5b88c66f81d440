#include "gui/theme.h"

#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QString>
#include <QStyleFactory>
#include <string>

#include "common/errors.h"
#include "gui/gui_messages.h"

namespace sorvane {

namespace {

struct Shades {
  QColor window;
  QColor text;
  QColor field;
  QColor field_border;
  QColor muted;
  QColor disabled_fill;
  QColor scroll_handle;
  QColor scroll_handle_hover;
};

const Shades kDark{{"#2b2b2b"}, {"#dce4ee"}, {"#343638"}, {"#565b5e"},
                   {"#7a7f85"}, {"#3a3a3a"}, {"#4a4d50"}, {"#6a6e72"}};
const Shades kLight{{"#ebebeb"}, {"#1a1a1a"}, {"#f9f9fa"}, {"#979da2"},
                    {"#8a8f94"}, {"#c9ccce"}, {"#b6b9bc"}, {"#8e9296"}};

QPalette make_palette(const Shades& s, const QColor& accent) {
  QPalette p;
  p.setColor(QPalette::Window, s.window);
  p.setColor(QPalette::WindowText, s.text);
  p.setColor(QPalette::Base, s.field);
  p.setColor(QPalette::AlternateBase, s.window);
  p.setColor(QPalette::Text, s.text);
  p.setColor(QPalette::Button, s.field);
  p.setColor(QPalette::ButtonText, s.text);
  p.setColor(QPalette::BrightText, Qt::white);
  p.setColor(QPalette::ToolTipBase, s.field);
  p.setColor(QPalette::ToolTipText, s.text);
  p.setColor(QPalette::PlaceholderText, s.muted);
  p.setColor(QPalette::Highlight, accent);
  p.setColor(QPalette::HighlightedText, Qt::white);
  p.setColor(QPalette::Link, accent.lighter(140));
  p.setColor(QPalette::Light, s.field.lighter(130));
  p.setColor(QPalette::Midlight, s.field.lighter(115));
  p.setColor(QPalette::Mid, s.field_border);
  p.setColor(QPalette::Dark, s.window.darker(130));
  p.setColor(QPalette::Shadow, Qt::black);
  for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    p.setColor(QPalette::Disabled, role, s.muted);
  }
  p.setColor(QPalette::Disabled, QPalette::Button, s.disabled_fill);
  p.setColor(QPalette::Disabled, QPalette::Base, s.window);
  return p;
}

// Flat, rounded controls in the accent colour; frames stay transparent.
QString make_style_sheet(const Shades& s, const AccentColors& accent) {
  QString css = QStringLiteral(R"(
QPushButton {
  background-color: @accent; color: #ffffff; border: 2px solid transparent; border-radius: 6px;
  padding: 3px 14px; min-height: 20px;
}
QPushButton:focus { border-color: @focus; }
QPushButton:hover, QPushButton:pressed { background-color: @hover; }
QPushButton:disabled { background-color: @disabled_fill; color: @muted; }
QComboBox QAbstractItemView {
  background-color: @field; color: @text; border: 1px solid @border;
  selection-background-color: @accent; selection-color: #ffffff; outline: 0;
}
QRadioButton, QCheckBox { spacing: 8px; border: 2px solid transparent; border-radius: 6px; padding: 1px 4px; }
QRadioButton:focus, QCheckBox:focus { border-color: @focus; }
QLineEdit, QComboBox {
  background-color: @field; color: @text; border: 1px solid @border; border-radius: 4px; padding: 2px 5px;
}
QLineEdit:focus, QComboBox:focus { border: 2px solid @focus; padding: 1px 4px; }
QLineEdit:disabled, QComboBox:disabled { background-color: @window; color: @muted; }
QComboBox QLineEdit, QComboBox QLineEdit:focus { border: none; padding: 0; background: transparent; }
QRadioButton::indicator {
  width: 14px; height: 14px; border-radius: 9px; border: 2px solid @border; background: transparent;
}
QRadioButton::indicator:hover { border-color: @hover; }
QRadioButton::indicator:checked { border: 5px solid @accent; width: 8px; height: 8px; }
QScrollBar:vertical { background: transparent; width: 14px; margin: 0; }
QScrollBar::handle:vertical {
  background: @handle; border-radius: 5px; min-height: 28px; margin: 2px 2px;
}
QScrollBar::handle:vertical:hover { background: @handle_hover; }
QScrollBar::handle:vertical:disabled { background: @disabled_fill; }
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; border: none; }
QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }
)");
  const auto name = [](const QColor& c) { return c.name(); };
  css.replace(QStringLiteral("@accent"), QString::fromLatin1(accent.normal));
  // A keyboard focus ring that stands out on the accent and on either
  // surface, on every control that takes keys.
  css.replace(QStringLiteral("@focus"), QStringLiteral("#ffc83d"));
  css.replace(QStringLiteral("@hover"), QString::fromLatin1(accent.hover));
  css.replace(QStringLiteral("@disabled_fill"), name(s.disabled_fill));
  css.replace(QStringLiteral("@muted"), name(s.muted));
  css.replace(QStringLiteral("@field"), name(s.field));
  css.replace(QStringLiteral("@window"), name(s.window));
  css.replace(QStringLiteral("@text"), name(s.text));
  css.replace(QStringLiteral("@border"), name(s.field_border));
  css.replace(QStringLiteral("@handle_hover"), name(s.scroll_handle_hover));
  css.replace(QStringLiteral("@handle"), name(s.scroll_handle));
  return css;
}

}  // namespace

AccentColors accent_colors(std::string_view color_theme) {
  if (color_theme == "blue") return {"#1f6aa5", "#144870"};
  if (color_theme == "dark-blue") return {"#3a7ebf", "#325882"};
  if (color_theme == "green") return {"#2fa572", "#106a43"};
  throw InvalidArgument(gui_messages::unknown_color_theme(color_theme));
}

void apply_theme(std::string_view appearance_mode, std::string_view color_theme) {
  const Shades* shades = nullptr;
  if (appearance_mode == "dark") {
    shades = &kDark;
  } else if (appearance_mode == "light") {
    shades = &kLight;
  } else {
    throw InvalidArgument(gui_messages::unknown_appearance_mode(appearance_mode));
  }
  const AccentColors accent = accent_colors(color_theme);
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  QApplication::setPalette(make_palette(*shades, QColor(QString::fromLatin1(accent.normal))));
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
    app->setStyleSheet(make_style_sheet(*shades, accent));
  }
}

}  // namespace sorvane
