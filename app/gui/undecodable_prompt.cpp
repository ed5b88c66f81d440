#include "gui/undecodable_prompt.h"

#include "gui/dialog_provider.h"
#include "gui/gui_messages.h"

namespace sorvane {

bool ask_to_replace_undecodable(DialogProvider& dialogs, QWidget* parent, const UndecodableBytesFailure& failure) {
  return dialogs.ask_yes_no(parent, gui_messages::load_confirm_title(),
                            gui_messages::replace_undecodable_question(failure.places(), failure.first_line()));
}

QString replaced_bytes_note(const LoadResult& loaded) {
  if (loaded.replaced == 0) return {};
  return gui_messages::undecodable_replaced(loaded.replaced, loaded.first_replaced_line);
}

}  // namespace sorvane
