// Saves what the X server's screen shows as a PNG: screenshot FILE.
// Or finds a colour on it: screenshot --find RRGGBB X Y WIDTH HEIGHT prints
// "x y", the middle of the pixels of exactly that colour within the
// rectangle, and fails when there are none.

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <cstdio>
#include <string>

namespace {

int find(const QImage& screen, char** words) {
  const QColor wanted(QString("#") + words[0]);
  if (!wanted.isValid()) return 2;
  const QRect within = QRect(std::stoi(words[1]), std::stoi(words[2]), std::stoi(words[3]), std::stoi(words[4]))
                           .intersected(screen.rect());
  QRect seen;
  for (int y = within.top(); y <= within.bottom(); ++y) {
    for (int x = within.left(); x <= within.right(); ++x) {
      if (screen.pixelColor(x, y).rgb() == wanted.rgb()) seen |= QRect(x, y, 1, 1);
    }
  }
  if (seen.isEmpty()) return 1;
  std::printf("%d %d\n", seen.center().x(), seen.center().y());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool finding = argc == 7 && std::string(argv[1]) == "--find";
  if (argc != 2 && !finding) return 2;
  QGuiApplication application(argc, argv);
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return 1;
  const QPixmap shown = screen->grabWindow(0);
  if (finding) return find(shown.toImage(), argv + 2);
  return shown.save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
