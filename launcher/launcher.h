#pragma once
// The launcher's logic: find SorvaneApp in the app folder of the
// distribution, start it detached, or tell the user why it cannot start.

#include <QString>
#include <QStringList>

#include <functional>

namespace sorvane::launcher {

// Shows an error box with a title and a message; main passes a real message
// box, tests pass a recorder.
using ErrorBox = std::function<void(const QString& title, const QString& message)>;

// The folder of the running executable, absolute with links resolved. Needs
// the application object to exist.
QString base_dir();

// Where the application lies in the distribution folder `base`.
QString target_path(const QString& base);

// The message shown when nothing exists at target_path(): it names the
// expected layout in the running system's own path form.
QString missing_application_message();

// Starts the application of the distribution folder `base` with its app
// folder as working directory and without waiting for it, passing on the
// launcher's own `arguments` (a file to open), each made absolute first
// since the application starts in another folder; none when there are none.
// Reports a missing or unstartable application through `show_error`.
// Returns the launcher's exit status: 0 once the application is started.
int launch(const QString& base, const ErrorBox& show_error, const QStringList& arguments = {});

}  // namespace sorvane::launcher
