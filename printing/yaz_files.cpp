// Layout settings files: the fixed one, one under a chosen name, loading one, the factory layout.
#include "printing/yaz.h"

#include "platform/os/paths.h"

// A failed save leaves the old file whole (it is replaced only once the new one is written); the
// user hears why it failed.
bool TForm1::SaveProfileTo(const std::string& path) {
  const os::SaveResult saved = WritePrinterProfile(path, Profile);
  if (saved) return true;
  ShowMessage("Yazıcı ayarları kaydedilemedi: " + path + "\n" + saved.failure);
  return false;
}

// "Sabit Kaydet": the file every start loads.
void TForm1::Button3Click(TObject*) {
  FormStyle = fsNormal;
  SaveProfileTo(os::InstallPath(kFixedProfileFile));
}

// "Farklı Kaydet"
void TForm1::Button4Click(TObject*) {
  FormStyle = fsNormal;
  if (!SaveDialog1->Execute()) return;
  SaveProfileTo(SaveDialog1->FileName);
}

// "Yazıcı Seç": a file that cannot be read whole changes nothing; the user is told why.
void TForm1::Button5Click(TObject*) {
  FormStyle = fsNormal;
  if (!OpenDialog1->Execute()) return;
  const std::string& path = OpenDialog1->FileName;
  switch (ReadPrinterProfile(path, Profile)) {
    case ProfileFileStatus::kOk:
      ApplyLayout();
      return;
    case ProfileFileStatus::kCannotRead:
      ShowMessage("Yazıcı ayar dosyası açılamadı: " + path);
      return;
    case ProfileFileStatus::kTooShort:
      ShowMessage("Bu dosya bir yazıcı ayar dosyası değil (112 bayttan kısa): " + path);
      return;
  }
}

// "Orjinal Ayarlara Geri Dön": the fixed settings file keeps the layout last saved.
void TForm1::ResetPrinterProfile() {
  Profile = FactoryPrinterProfile();
  ApplyLayout();
}
