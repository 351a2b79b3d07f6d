// The overprint panels over the sheet and in the inspector: the alert while white objects
// overprint and the repair is off, the status block once it is on (or when coloured overprint
// exists), the inspector section with its page list, and the frames over the sheet preview.

import type { PanelDurumu } from './PdfDenetimiPaneli';
import {
  beyazOverprintMetni,
  nesneKutusuMm,
  renkliOverprintMetni,
  type OverprintCercevesi,
  type OverprintRaporu,
} from './overprint';
import './denetim.css';

export interface OverprintPaneliOzellikleri {
  rapor: OverprintRaporu | null | undefined;
  kapali: boolean;
  goster: boolean;
  onGoster: () => void;
  onKapat?: () => void;
  onKapali?: (acik: boolean) => void;
  durum?: PanelDurumu | { durum: 'hata' };
  sayfaAdi?: (sayfa: number) => string;
  onSayfa?: (sayfa: number) => void;
}

const tr = (n: number) => n.toLocaleString('tr-TR');

function CerceveDugmesi({ goster, onGoster, metin = 'Önizlemede göster' }: { goster: boolean; onGoster: () => void; metin?: string }) {
  return (
    <button type="button" aria-pressed={goster} onClick={onGoster}>
      {goster ? 'Çerçeveleri gizle' : metin}
    </button>
  );
}

export function OverprintUyarisi({ rapor, kapali, goster, onGoster, onKapat }: OverprintPaneliOzellikleri) {
  if (!rapor || rapor.beyaz === 0 || kapali) return null;
  return (
    <div
      className="overprint-uyarisi"
      role="alert"
      aria-label="Üst üste baskı uyarısı"
      title="Beyaz nesne üst üste basılınca alttaki renk görünür; yazı ya da şekil baskıda yok olur. Program önizlemesi bunu göstermez. Kapatınca PDF'in kendisine dokunulmaz, düzeltme dışa aktarımda uygulanır."
    >
      <span>⚠ {beyazOverprintMetni(rapor)}</span>
      <button type="button" onClick={onKapat}>
        Beyaz overprint&apos;i kapat
      </button>
      <CerceveDugmesi goster={goster} onGoster={onGoster} />
    </div>
  );
}

export function OverprintBilgisi({ rapor, kapali, goster, onGoster }: OverprintPaneliOzellikleri) {
  if (!rapor) return null;
  const beyaz = rapor.beyaz > 0 && kapali;
  const renkli = rapor.renkli > 0;
  if (!beyaz && !renkli) return null;
  return (
    <div className="overprint-bilgisi" role="status">
      {beyaz && <p>✓ Beyaz overprint kapatıldı: {tr(rapor.beyaz)} beyaz nesne dışa aktarımda üst üste basılmayacak.</p>}
      {renkli && <p>{renkliOverprintMetni(rapor)}.</p>}
      <CerceveDugmesi goster={goster} onGoster={onGoster} />
    </div>
  );
}

const SAYFA_SINIRI = 12;

export function OverprintBolumu({ rapor, kapali, goster, onGoster, onKapali, durum, sayfaAdi, onSayfa }: OverprintPaneliOzellikleri) {
  const govde = () => {
    if (!durum || durum.durum === 'taraniyor') {
      const t = durum?.durum === 'taraniyor' ? durum : undefined;
      return (
        <p role="status">
          Üst üste baskı denetleniyor…
          {t && t.toplam && t.toplam > 1 ? ` ${tr(t.biten ?? 0)} / ${tr(t.toplam)} sayfa` : ''}
        </p>
      );
    }
    if (durum.durum === 'hata' || !rapor) return <p>Üst üste baskı denetlenemedi.</p>;
    const bosSayfa = rapor.beyaz + rapor.renkli + rapor.siyah === 0;
    const sayfaSayisi = rapor.sayfalar.filter((s) => s.beyaz > 0).length;
    const ilgili = rapor.sayfalar.filter((s) => s.beyaz > 0 || s.renkli > 0);
    const gosterilen = rapor.sayfalar.slice(0, SAYFA_SINIRI).filter((s) => s.beyaz > 0 || s.renkli > 0);
    const kalan = ilgili.length - gosterilen.length;
    return (
      <>
        {bosSayfa ? (
          <p>Bu PDF&apos;te üst üste baskılı nesne yok.</p>
        ) : (
          <ul className="overprint-sayilari">
            {rapor.beyaz > 0 && (
              <li>
                Beyaz: {tr(rapor.beyaz)} nesne · {tr(sayfaSayisi)} sayfa —{' '}
                {kapali ? 'kapatıldı, dışa aktarımda üst üste basılmaz' : 'baskıda kaybolur'}
              </li>
            )}
            {rapor.renkli > 0 && <li>Renkli: {tr(rapor.renkli)} nesne — alttaki renkle karışır (bilerek yapılmış olabilir)</li>}
            {rapor.siyah > 0 && <li>Siyah: {tr(rapor.siyah)} nesne — olağan (siyah yazı ve çizgi üst üste basılır)</li>}
          </ul>
        )}
        {(rapor.beyaz > 0 || kapali) && (
          <label>
            <input type="checkbox" checked={kapali} onChange={(e) => onKapali?.(e.currentTarget.checked)} /> Beyaz overprint&apos;i kapat
          </label>
        )}
        {(rapor.beyaz > 0 || rapor.renkli > 0) && (
          <label>
            <input type="checkbox" checked={goster} onChange={onGoster} /> Önizlemede üst üste baskılı nesneleri göster
          </label>
        )}
        {goster && (
          <p className="overprint-aciklama">
            <span className="overprint-ornek beyaz" /> beyaz{kapali ? ' (kapatıldı, gösterilmez)' : ''}{' '}
            <span className="overprint-ornek renkli" /> renkli
          </p>
        )}
        {gosterilen.length > 0 && (
          <ul className="overprint-sayfalari">
            {gosterilen.map((s) => {
              const ilk = (s.beyaz > 0 ? s.nesneler.find((n) => n.sinif === 'beyaz' && n.kutu) : undefined) ?? s.nesneler.find((n) => n.kutu);
              const k = ilk?.kutu ? nesneKutusuMm(ilk.kutu, s.medya) : undefined;
              const r = (v: number) => tr(Math.round(v));
              return (
                <li key={s.sayfa}>
                  <button type="button" onClick={() => onSayfa?.(s.sayfa)}>
                    {sayfaAdi ? sayfaAdi(s.sayfa) : String(s.sayfa)}
                  </button>{' '}
                  {[s.beyaz > 0 ? `${tr(s.beyaz)} beyaz` : '', s.renkli > 0 ? `${tr(s.renkli)} renkli` : ''].filter(Boolean).join(', ')}
                  {k && ` · ${s.beyaz > 0 ? 'ilk beyaz' : 'ilki'} soldan ${r(k.x)}, üstten ${r(k.y)} mm (${r(k.w)}×${r(k.h)})`}
                </li>
              );
            })}
          </ul>
        )}
        {kalan > 0 && <p>ve {tr(kalan)} sayfa daha.</p>}
        {rapor.okunamayan > 0 && <p>{tr(rapor.okunamayan)} içerik akışı okunamadı; oradaki nesneler sayılamadı.</p>}
        {!(bosSayfa && rapor.okunamayan === 0) && (
          <p className="overprint-not">
            Program önizlemesi ve çoğu PDF görüntüleyici üst üste baskıyı göstermez; Acrobat&apos;ta Çıktı Önizleme&apos;de görülür.
          </p>
        )}
      </>
    );
  };
  return (
    <section className="overprint-bolumu" aria-label="Üst üste baskı denetimi">
      <h3>Üst üste baskı denetimi</h3>
      {govde()}
    </section>
  );
}

export function OverprintCerceveKatmani({ cerceveler, genislik, yukseklik }: { cerceveler: readonly OverprintCercevesi[]; genislik: number; yukseklik: number }) {
  if (cerceveler.length === 0) return null;
  return (
    <svg
      className="overprint-cerceveleri"
      role="img"
      aria-label="Üst üste baskılı nesneler"
      viewBox={`0 0 ${genislik} ${yukseklik}`}
      preserveAspectRatio="none"
    >
      {cerceveler.map((c, i) => (
        <rect
          key={i}
          className={c.sinif}
          x={c.x}
          y={c.y}
          width={Math.max(0.3, c.w)}
          height={Math.max(0.3, c.h)}
          vectorEffect="non-scaling-stroke"
        >
          <title>{c.sinif === 'beyaz' ? 'Üst üste basılan BEYAZ nesne' : 'Üst üste basılan renkli nesne'}</title>
        </rect>
      ))}
    </svg>
  );
}
