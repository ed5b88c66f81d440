#include "gui/row_filter_app.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "common/errors.h"
#include "files/data_io.h"
#include "gui/background_job.h"
#include "gui/choice_texts.h"
#include "gui/eliding_label.h"
#include "gui/enter_presses.h"
#include "gui/gui_messages.h"
#include "gui/layout_helpers.h"
#include "gui/open_folder_memory.h"
#include "gui/qt_conversions.h"
#include "gui/resource_path.h"
#include "gui/theme.h"
#include "gui/value_chooser_bar.h"
#include "gui/value_list_panel.h"
#include "logic/group_order.h"

namespace sorvane {

namespace {

const char* const kModeProperty = "mode_value";

// Families tried after the configured one, so Japanese text has a Japanese
// face where the configured font is not installed.
QFont list_font(const FontSpec& font_spec) {
  QFont font;
  font.setFamilies({to_qstring(font_spec.family), QStringLiteral("Yu Gothic UI"), QStringLiteral("Noto Sans CJK JP"),
                    QStringLiteral("Noto Sans JP"), QStringLiteral("IPAexGothic"), QStringLiteral("IPAGothic")});
  font.setPointSize(font_spec.size);
  return font;
}

// Swallows wheel events over a widget that does not have the focus.
class WheelOnlyWhenFocused : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Wheel && watched->isWidgetType() && !static_cast<QWidget*>(watched)->hasFocus()) {
      event->ignore();
      return true;
    }
    return QObject::eventFilter(watched, event);
  }
};

QFont default_family_font(int pixel_size) {
  QFont font = QApplication::font();
  font.setPixelSize(pixel_size);
  return font;
}

}  // namespace

KeepOtherSheetsBox keep_other_sheets_box(const LoadedDocument& document) {
  KeepOtherSheetsBox box;
  // Only a workbook has other sheets to keep.
  box.shown = document.loaded() && *document.file_type() != "csv";
  // An .xls is saved with its values alone, so its other sheets cannot stay.
  if (box.shown && document.file_path() && saved_as_values_only(*document.file_path())) {
    box.enabled = false;
    box.tooltip = gui_messages::keep_other_sheets_not_for_xls();
  }
  return box;
}

void RowFilterApp::update_keep_other_sheets() {
  const KeepOtherSheetsBox box = keep_other_sheets_box(document_);
  // The holder goes with the box, so no gap is left where it was.
  keep_other_sheets_->parentWidget()->setVisible(box.shown);
  keep_other_sheets_->setEnabled(box.enabled);
  keep_other_sheets_->setToolTip(box.tooltip);
}

int scaled_header_height(int width, int height, int target_width) {
  if (width <= 0 || height <= 0) return 0;
  const double ratio = static_cast<double>(target_width) / static_cast<double>(width);
  return static_cast<int>(static_cast<double>(height) * ratio);
}

RowFilterApp::RowFilterApp(UIConfig ui, std::shared_ptr<DialogProvider> dialogs, QWidget* parent)
    : QMainWindow(parent), ui_(std::move(ui)), dialogs_(std::move(dialogs)) {
  if (ui_.values_columns < 1) throw InvalidArgument(gui_messages::bad_value_list_count(ui_.values_columns));
  if (!dialogs_) dialogs_ = std::make_shared<QtDialogProvider>();
  apply_theme(ui_.appearance_mode, ui_.color_theme);

  setWindowTitle(to_qstring(ui_.window_title));
  const SizeSpec size = parse_geometry(ui_.window_geometry);
  resize(size.width, size.height);
  QPalette surface = palette();
  surface.setColor(QPalette::Window, QColor(to_qstring(ui_.window_bg)));
  setPalette(surface);
  setAutoFillBackground(true);

  init_fonts();
  init_state();
  build_ui();
  job_ = new BackgroundJob(this);
  setAcceptDrops(true);
}

RowFilterApp::~RowFilterApp() = default;

std::string RowFilterApp::mode_var() const {
  const QAbstractButton* checked = mode_group_->checkedButton();
  return checked ? checked->property(kModeProperty).toString().toStdString() : std::string();
}

void RowFilterApp::init_fonts() {
  base_font_ = default_family_font(ui_.font_base_size);
  small_font_ = default_family_font(ui_.font_small_size);
  listbox_font_ = list_font(ui_.listbox_font);
}

void RowFilterApp::init_state() {
  document_ = {};
  value_groups_ = std::make_shared<const std::vector<ValueGroup>>();
  num_value_columns_ = ui_.values_columns;
  header_image_.reset();
}

void RowFilterApp::build_ui() {
  auto* main_frame = new QWidget;
  main_frame->setObjectName(QStringLiteral("main_frame"));
  auto* main_layout = new QVBoxLayout(main_frame);
  main_layout->setContentsMargins(ui_.pad_outer, ui_.pad_outer, ui_.pad_outer, ui_.pad_outer);
  main_layout->setSpacing(0);
  setCentralWidget(main_frame);

  build_file_section(main_layout);
  build_settings_section(main_layout);
  build_bottom_section(main_layout);
  set_tab_order();
  press_buttons_on_enter(this);
  update_keep_other_sheets();
}

void RowFilterApp::set_tab_order() {
  // Top to bottom as the window reads: the search bar before the lists it narrows.
  std::vector<QWidget*> chain = {findChild<QWidget*>(QStringLiteral("file_button")), column_combo_};
  for (QAbstractButton* mode : mode_group_->buttons()) chain.push_back(mode);
  chain.push_back(value_chooser_->search_field());
  chain.push_back(value_chooser_->order_box());
  for (const char* name : {"select_shown_button", "clear_choices_button", "invert_shown_button"})
    chain.push_back(value_chooser_->findChild<QWidget*>(QString::fromLatin1(name)));
  for (QListView* list : value_panel_->value_listboxes()) chain.push_back(list);
  // The bottom row as it reads, left to right.
  chain.insert(chain.end(), {keep_other_sheets_, load_recipe_button_, save_recipe_button_, run_button_});
  for (std::size_t i = 1; i < chain.size(); ++i) {
    if (chain[i - 1] && chain[i]) QWidget::setTabOrder(chain[i - 1], chain[i]);
  }
}

void RowFilterApp::build_file_section(QVBoxLayout* main_layout) {
  auto* row_widget = new QWidget;
  auto* row = new QHBoxLayout(row_widget);
  row->setContentsMargins(0, 0, 0, ui_.gap_section_y);
  row->setSpacing(0);

  auto* file_button = new QPushButton(gui_messages::choose_file_button());
  file_button->setObjectName(QStringLiteral("file_button"));
  file_button->setFont(base_font_);
  connect(file_button, &QPushButton::clicked, this, &RowFilterApp::on_select_file);
  row->addWidget(with_margins(file_button, {ui_.pad_section_x, ui_.pad_section_y, 10, ui_.pad_section_y}));

  file_label_ = new ElidingLabel(1);
  file_label_->setObjectName(QStringLiteral("file_label"));
  file_label_->setFont(small_font_);
  file_label_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  file_label_->set_text(gui_messages::no_file_chosen());
  // Under the path, a line that stays: rows, columns and how the file was read.
  file_info_label_ = new QLabel;
  file_info_label_->setObjectName(QStringLiteral("file_info_label"));
  file_info_label_->setFont(small_font_);
  file_info_label_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  file_info_label_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  file_info_label_->setVisible(false);
  auto* file_lines = new QWidget;
  auto* file_lines_layout = new QVBoxLayout(file_lines);
  file_lines_layout->setContentsMargins(0, 0, 10, 0);
  file_lines_layout->setSpacing(0);
  file_lines_layout->addStretch(1);
  file_lines_layout->addWidget(file_label_);
  file_lines_layout->addWidget(file_info_label_);
  file_lines_layout->addStretch(1);
  file_lines->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  row->addWidget(file_lines, 1);

  build_header_illustration(row);
  main_layout->addWidget(row_widget);
}

void RowFilterApp::build_header_illustration(QHBoxLayout* file_row) {
  // Optional decoration: any failure leaves the row without a picture.
  const QString path = resource_path(ui_.header_image_rel);
  if (!QFileInfo(path).isFile()) return;
  const QImage image = QImage(path).convertToFormat(QImage::Format_RGBA8888);
  if (image.isNull()) return;
  const int width = ui_.header_image_width;
  const int height = scaled_header_height(image.width(), image.height(), width);
  if (width <= 0 || height <= 0) return;
  header_image_ = QPixmap::fromImage(image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));

  auto* label = new QLabel;
  label->setObjectName(QStringLiteral("header_image_label"));
  label->setPixmap(*header_image_);
  file_row->addWidget(with_margins(label, {0, 5, ui_.pad_section_x, 5}));
}

void RowFilterApp::build_settings_section(QVBoxLayout* main_layout) {
  auto* settings_widget = new QWidget;
  auto* settings = new QVBoxLayout(settings_widget);
  settings->setContentsMargins(0, 0, 0, 10);
  settings->setSpacing(0);

  build_column_selector(settings);
  build_mode_selector(settings);
  value_panel_ = new ValueListPanel(ui_, base_font_, listbox_font_);
  settings->addWidget(value_panel_, 1);
  value_panel_->set_order_runner([this](auto groups, GroupOrder order) { return order_in_background(groups, order); });
  build_value_chooser(settings);

  main_layout->addWidget(settings_widget, 1);
}

void RowFilterApp::build_column_selector(QVBoxLayout* settings) {
  auto* row = new QHBoxLayout;
  row->setContentsMargins(ui_.pad_section_x, ui_.pad_section_y, ui_.pad_section_x, 5);
  row->setSpacing(0);

  auto* label = new QLabel(gui_messages::column_label());
  label->setObjectName(QStringLiteral("column_label"));
  label->setFont(base_font_);
  row->addWidget(label);

  column_combo_ = new QComboBox;
  column_combo_->setObjectName(QStringLiteral("column_combo"));
  column_combo_->setEditable(true);
  column_combo_->setInsertPolicy(QComboBox::NoInsert);  // typed text never becomes an entry
  column_combo_->setFixedWidth(250);
  column_combo_->setFont(base_font_);
  column_combo_->setMinimumHeight(QFontMetrics(base_font_).height() + 12);  // as tall as the buttons
  column_combo_->setEnabled(false);
  // Only a real column is ever chosen: an entry from the list, or typed
  // text (completed from the entries) that names one exactly; anything else
  // goes back to the column shown. Qt's own handling of finished editing
  // would activate a near match, so it goes.
  QObject::disconnect(column_combo_->lineEdit(), SIGNAL(editingFinished()), column_combo_, nullptr);
  column_combo_->completer()->setCompletionMode(QCompleter::PopupCompletion);
  column_combo_->completer()->setFilterMode(Qt::MatchContains);
  column_combo_->completer()->setCaseSensitivity(Qt::CaseInsensitive);
  connect(column_combo_, &QComboBox::activated, this, &RowFilterApp::choose_column);
  connect(column_combo_->lineEdit(), &QLineEdit::editingFinished, this, [this] {
    const int typed = column_combo_->findText(column_combo_->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (typed >= 0 && column_combo_->currentText() != shown_column_) {
      choose_column(typed);
    } else if (column_combo_->currentText() != shown_column_) {
      column_combo_->setEditText(shown_column_);
    }
  });
  // The wheel turns the box only while it has the focus: scrolling past it
  // must not switch the column.
  column_combo_->setFocusPolicy(Qt::StrongFocus);
  column_combo_->installEventFilter(new WheelOnlyWhenFocused(column_combo_));
  row->addSpacing(10);
  row->addWidget(column_combo_);
  row->addStretch(1);

  settings->addLayout(row);
}

void RowFilterApp::build_mode_selector(QVBoxLayout* settings) {
  auto* row = new QHBoxLayout;
  row->setContentsMargins(ui_.pad_section_x, 5, ui_.pad_section_x, ui_.pad_section_y);
  row->setSpacing(0);

  auto* label = new QLabel(gui_messages::mode_label());
  label->setObjectName(QStringLiteral("mode_label"));
  label->setFont(base_font_);
  row->addWidget(label);

  mode_group_ = new QButtonGroup(this);
  const struct {
    const char* object_name;
    QString text;
    const char* value;
  } modes[] = {{"mode_delete", gui_messages::delete_mode(), "delete"},
               {"mode_keep", gui_messages::keep_mode(), "keep"}};
  for (const auto& mode : modes) {
    auto* radio = new QRadioButton(mode.text);
    radio->setObjectName(QString::fromLatin1(mode.object_name));
    radio->setProperty(kModeProperty, QString::fromLatin1(mode.value));
    radio->setFont(base_font_);
    mode_group_->addButton(radio);
    row->addSpacing(10);
    row->addWidget(radio);
  }
  mode_group_->buttons().front()->setChecked(true);
  row->addStretch(1);

  settings->addLayout(row);
}

void RowFilterApp::build_value_chooser(QVBoxLayout* settings) {
  value_chooser_ = new ValueChooserBar(base_font_, value_panel_);
  value_panel_->add_above_lists(value_chooser_);
  connect(value_panel_, &ValueListPanel::text_typed, value_chooser_, &ValueChooserBar::take_typed_text);

  choice_summary_label_ = new QLabel;
  choice_summary_label_->setObjectName(QStringLiteral("choice_summary_label"));
  choice_summary_label_->setFont(small_font_);
  choice_summary_label_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  choice_summary_label_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  settings->addWidget(with_margins(choice_summary_label_, {ui_.pad_section_x, 0, ui_.pad_section_x, 0}));
  connect(value_panel_, &ValueListPanel::choices_changed, this, &RowFilterApp::update_choice_summary);
  connect(mode_group_, &QButtonGroup::buttonToggled, this, [this](QAbstractButton*, bool checked) {
    if (checked) update_choice_summary();
  });

  // Ctrl+A in a text field keeps selecting its text: fields claim it first.
  auto* select_all = new QShortcut(QKeySequence::SelectAll, this);
  connect(select_all, &QShortcut::activated, value_panel_, &ValueListPanel::select_all_shown);
  auto* find = new QShortcut(QKeySequence::Find, this);
  connect(find, &QShortcut::activated, value_chooser_, &ValueChooserBar::focus_search);
}

void RowFilterApp::choose_column(int index) {
  if (index < 0 || index >= column_combo_->count()) return;
  const QString column = column_combo_->itemText(index);
  if (column != shown_column_) on_column_changed(column);
  column_combo_->setEditText(shown_column_);
  // The next keys go to the values: typing searches them.
  if (column == shown_column_) value_panel_->value_listboxes().front()->setFocus(Qt::OtherFocusReason);
}

void RowFilterApp::update_choice_summary() {
  const bool asks_beyond_groups = recipe_condition_ && recipe_condition_->lacks_some;
  choice_summary_label_->setText(value_groups_->empty()
                                     ? QString()
                                     : choice_summary_text(value_panel_->selection(), mode_var(), asks_beyond_groups));
}

void RowFilterApp::set_status(const QString& text, const QString& path) { status_label_->set_text(text, path); }

void RowFilterApp::show_file_facts(const FileFacts& facts) {
  file_info_label_->setText(file_info_text(facts));
  file_info_label_->setVisible(true);
}

void RowFilterApp::build_bottom_section(QVBoxLayout* main_layout) {
  auto* row_widget = new QWidget;
  auto* row = new QHBoxLayout(row_widget);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);

  // Two lines: a notice that matters (bytes replaced on loading, where a
  // file went) is not cut off by the controls beside it.
  status_label_ = new ElidingLabel(2);
  status_label_->setObjectName(QStringLiteral("status_label"));
  status_label_->setFont(small_font_);
  status_label_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  row->addWidget(with_margins(status_label_, {ui_.pad_section_x, 0, 0, 0}), 1);

  // Shown only where it applies: see update_keep_other_sheets.
  keep_other_sheets_ = new QCheckBox(gui_messages::keep_other_sheets());
  keep_other_sheets_->setObjectName(QStringLiteral("keep_other_sheets"));
  keep_other_sheets_->setFont(small_font_);
  keep_other_sheets_->setChecked(remembered_keep_other_sheets());
  connect(keep_other_sheets_, &QCheckBox::toggled, this, [](bool checked) { remember_keep_other_sheets(checked); });
  row->addWidget(with_margins(keep_other_sheets_, {ui_.pad_section_x, 0, 0, 0}));

  run_button_ = new QPushButton(gui_messages::run_button());
  run_button_->setObjectName(QStringLiteral("run_button"));
  run_button_->setFont(base_font_);
  run_button_->setEnabled(false);
  connect(run_button_, &QPushButton::clicked, this, &RowFilterApp::on_run);

  // The recipe buttons, before the run button: load, then run, then save.
  load_recipe_button_ = new QPushButton(gui_messages::load_recipe_button());
  load_recipe_button_->setObjectName(QStringLiteral("load_recipe_button"));
  load_recipe_button_->setFont(base_font_);
  load_recipe_button_->setEnabled(false);
  connect(load_recipe_button_, &QPushButton::clicked, this, &RowFilterApp::on_load_recipe);
  row->addWidget(with_margins(load_recipe_button_, {ui_.pad_section_x, ui_.pad_section_y, 0, ui_.pad_section_y}));
  save_recipe_button_ = new QPushButton(gui_messages::save_recipe_button());
  save_recipe_button_->setObjectName(QStringLiteral("save_recipe_button"));
  save_recipe_button_->setFont(base_font_);
  save_recipe_button_->setEnabled(false);
  connect(save_recipe_button_, &QPushButton::clicked, this, &RowFilterApp::on_save_recipe);
  row->addWidget(with_margins(save_recipe_button_, {ui_.pad_section_x, ui_.pad_section_y, 0, ui_.pad_section_y}));
  row->addWidget(
      with_margins(run_button_, {ui_.pad_section_x, ui_.pad_section_y, ui_.pad_section_x, ui_.pad_section_y}));

  main_layout->addWidget(row_widget);
}

void RowFilterApp::populate_value_listboxes(GroupedColumn grouped) {
  value_groups_ = std::make_shared<const std::vector<ValueGroup>>(std::move(grouped.groups));
  value_chooser_->reset_search();
  std::optional<std::vector<std::size_t>> ordered;
  if (!grouped.ordered_ids.empty()) ordered = std::move(grouped.ordered_ids);
  value_panel_->populate_value_listboxes(value_groups_, std::move(ordered), std::move(grouped.texts));
}

std::optional<std::vector<std::size_t>> RowFilterApp::order_in_background(
    std::shared_ptr<const std::vector<ValueGroup>> groups, GroupOrder order) {
  if (job_->busy()) return std::nullopt;
  const auto hold = job_->hold_input();
  // The groups are the open table's: its workbook readings order them.
  const std::optional<Table> table = document_.df();
  const TextReadings* readings = table ? &table->text_readings() : nullptr;
  try {
    return job_->run([&](JobProgress&) { return display_order(*groups, order, readings); },
                     [](const JobProgress&) { return gui_messages::ordering_progress(); });
  } catch (const JobCancelled&) {
    return std::nullopt;
  } catch (const std::exception& failure) {
    dialogs_->show_error(this, gui_messages::order_error_title(), QString::fromUtf8(failure.what()));
    return std::nullopt;
  }
}

std::vector<RowLabel> RowFilterApp::collect_selected_indices() const {
  return value_panel_->collect_selected_indices();
}

}  // namespace sorvane
