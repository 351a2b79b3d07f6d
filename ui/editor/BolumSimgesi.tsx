// The icon that stands before the title of every collapsible settings section.

import {
  Barcode,
  BookOpen,
  Copy,
  Crop,
  Crosshair,
  Database,
  FileSpreadsheet,
  FoldVertical,
  Hash,
  Image,
  Layers,
  LayoutGrid,
  ListOrdered,
  Maximize2,
  Move,
  Palette,
  RotateCw,
  Ruler,
  ScanLine,
  Scissors,
  SlidersHorizontal,
  Square,
  SquareDashed,
  Tag,
  Type,
  type LucideIcon,
} from 'lucide-react';

export const BOLUM_SIMGELERI: Readonly<Record<string, LucideIcon>> = {
  'Sayfa düzeni': LayoutGrid,
  'Döndürme ve ters–düz': RotateCw,
  Tabaka: Square,
  'Kesim ve ölçek': Scissors,
  'Seçili sayfanın ebadı': Ruler,
  'Sayfa ölçüsünü eşitle': Maximize2,
  'Sayfa içeriği': Crop,
  'Tabakadaki konum': Move,
  'Gelişmiş ayarlar': SlidersHorizontal,
  'Taşma ve işaretler': Crosshair,
  'Künye (iş bilgileri)': Tag,
  'Kapak / sırt işaretleri': BookOpen,
  'Broşür katlama': FoldVertical,
  'CMYK ölçüm şeridi': Palette,
  'Etiket kesimi (eye mark)': ScanLine,
  'Kesim çizgisi (bıçak izi)': SquareDashed,
  'Üst üste baskı (overprint)': Layers,
  'Veri kaynağı': FileSpreadsheet,
  Numara: Hash,
  Adet: Copy,
  Görseller: Image,
  Alanlar: Database,
  Kayıtlar: ListOrdered,
};

/** The icon of a variable-data field's own settings section ("… ayarları"), or none. */
export function ayarlarBolumSimgesi(baslik: string): LucideIcon | undefined {
  if (!baslik.endsWith(' ayarları')) return undefined;
  if (baslik.startsWith('Metin')) return Type;
  if (baslik.startsWith('Görsel')) return Image;
  return Barcode;
}

export function bolumSimgesiBul(baslik: string): LucideIcon | undefined {
  return Object.prototype.hasOwnProperty.call(BOLUM_SIMGELERI, baslik) ? BOLUM_SIMGELERI[baslik] : ayarlarBolumSimgesi(baslik);
}

export function BolumSimgesi({ baslik }: { baslik: string }) {
  const Simge = bolumSimgesiBul(baslik);
  return Simge ? <Simge size={15} className="bolum-simge" aria-hidden="true" /> : null;
}
