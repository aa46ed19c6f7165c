#pragma once

namespace platform {
class Storyboard;
}

// The service-sheet area: the services home with its gate and synchronisation, the form, the map
// and QR helpers that fill it, the preview with the client's signature, and the segues into them.
void registerServiceSheetScreens(platform::Storyboard &storyboard);

namespace servicesheetscreens {
// Screens
// What the side menu puts in front: a navigation stack with the services home at its root.
inline constexpr char servicio[] = "Servicio";
inline constexpr char scrollService[] = "ScrollService";
inline constexpr char webView[] = "WebView";
inline constexpr char firmaCliente[] = "FirmaCliente";
inline constexpr char locationPicker[] = "LocationPicker";
inline constexpr char qrLoadInfo[] = "QRLoadInfo";
// Segues
inline constexpr char newService[] = "NewService";
inline constexpr char toPdf[] = "ToPdf";
inline constexpr char toTheMap[] = "ToTheMap";
inline constexpr char scQRData[] = "ScQRData";
inline constexpr char toFirmaCliente[] = "ToFirmaCliente";
} // namespace servicesheetscreens
