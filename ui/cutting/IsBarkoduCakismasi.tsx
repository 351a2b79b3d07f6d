// The note under the paper when the job barcode runs into a registration mark or its clear paper:
// which marks, why it matters, and the one-click move of the barcode. The barcode's place belongs
// to the cutting machine's profile (the cutter's software looks for it there), so the move is
// written into that profile and says so.

import './kesimPanelleri.css';
import { isaretAdlariniGrupla } from './eyeMarkCakismalari';
import type { BarkodIsaretCakismasi } from './isBarkodu';
import { mmMetni } from './makineIsareti';

export function isBarkoduCakismaIletisi(cakismalar: readonly BarkodIsaretCakismasi[], yaz: (mm: number) => string = mmMetni): { baslik: string; satirlar: string[] } {
  const ustunde = cakismalar.filter((k) => k.tur === 'isaret');
  const boslukta = cakismalar.filter((k) => k.tur === 'bosluk');
  const baslik =
    ustunde.length > 0
      ? `İş barkodu kesim makinesinin işaretinin üstüne geliyor (${cakismalar.length} işaret).`
      : `İş barkodu işaretin çevresindeki boş alana giriyor (${cakismalar.length} işaret).`;
  const satirlar: string[] = [];
  if (ustunde.length) satirlar.push('İşaretin üstünde: ' + isaretAdlariniGrupla(ustunde.map((k) => k.ad)) + '.');
  if (boslukta.length) {
    const enBuyuk = Math.max(...boslukta.map((k) => k.bosluk));
    satirlar.push('Çevresindeki ' + yaz(enBuyuk) + ' boş alanda: ' + isaretAdlariniGrupla(boslukta.map((k) => k.ad)) + '.');
  }
  satirlar.push(
    ustunde.length > 0
      ? 'Kesim makinesi işareti bulamayabilir ya da yanlış okur; barkod çizgileri işaretin üstüne basılır.'
      : 'Kesim makinesi işareti yanlış okuyabilir.',
  );
  return { baslik, satirlar };
}

export function barkodYeriEtiketi(yer: { x: number; y: number }, yaz: (mm: number) => string = mmMetni): string {
  return 'Barkodu soldan ' + yaz(yer.x) + ', alttan ' + yaz(yer.y) + ' koy';
}

export interface IsBarkoduCakismasiOzellikleri {
  cakismalar: readonly BarkodIsaretCakismasi[];
  /** The nearest clear place (offsets from the left and the bottom), or null when none is clear. */
  yeniYer: { x: number; y: number } | null;
  /** The cutting machine's name in the settings. */
  makine: string;
  yaz?: (mm: number) => string;
  onTasi: (yer: { x: number; y: number }) => void;
}

export function IsBarkoduCakismasi({ cakismalar, yeniYer, makine, yaz = mmMetni, onTasi }: IsBarkoduCakismasiOzellikleri) {
  if (cakismalar.length === 0) return null;
  const { baslik, satirlar } = isBarkoduCakismaIletisi(cakismalar, yaz);
  return (
    <div className="is-barkodu-cakismasi uyari" role="alert">
      <strong>{baslik}</strong>
      {satirlar.map((s) => (
        <p key={s}>{s}</p>
      ))}
      {yeniYer ? (
        <>
          <p>Tek tıkla düzelt (barkod işaretlerin ve çevrelerinin dışına kayar):</p>
          <button type="button" className="cozum" onClick={() => onTasi(yeniYer)}>
            <span>{barkodYeriEtiketi(yeniYer, yaz)}</span>
            <small>{`${makine} makinesinin ayarı değişir; bu makineye giden bütün işlerde geçerli. Kesim yazılımındaki barkod yerini de buna göre ayarla.`}</small>
          </button>
        </>
      ) : (
        <p>Otomatik çözüm bulunamadı: Ayarlar → Kesim makineleri’nden barkodun yerini değiştir ya da işaretlerin kenar uzaklığını değiştir.</p>
      )}
    </div>
  );
}
