// The shell's dialogs that belong to no screen: the about dialog with the open-source notices, the
// keyboard-shortcut list, the problem-report consent prompt, the feedback form and the update
// notice of the brand bar. Each dialog carries aria-modal, so the page guards trap the focus in it
// and Esc presses its close control.

import { Check, Copy, Download, Keyboard, MessageSquare, X } from 'lucide-react';
import { Fragment, useEffect, useRef, useState } from 'react';

import { masaustuMu } from './calismaKipi';
import { GERI_BILDIRIM_OLAYI, GERI_BILDIRIM_TURLERI, GONDERILEMEDI, geriBildirimGonder, MESAJ_SINIRI, type GeriBildirimTuru } from './geriBildirim';
import { PROGRAM_SURUMU } from './servisAdresleri';
import { MarkaIsareti } from './UrunIsareti';
import './kabukPencereleri.css';

export interface KisayolGrubu {
  baslik: string;
  satirlar: readonly { tus: string; ne: string }[];
}

export const KISAYOL_LISTESI: readonly KisayolGrubu[] = [
  {
    baslik: 'Genel',
    satirlar: [
      { tus: 'Ctrl+O', ne: 'İş ekle (PDF seç)' },
      { tus: 'Ctrl+Tab · Ctrl+Shift+Tab', ne: 'Sonraki · önceki sekme' },
      { tus: 'Ctrl+W', ne: 'Açık iş sekmesini kapat' },
      { tus: 'F1', ne: 'Bu kısayol listesi' },
      { tus: 'Esc', ne: 'Açık pencereyi kapat' },
    ],
  },
  {
    baslik: 'Düzen ekranı',
    satirlar: [
      { tus: 'Ctrl+E', ne: 'PDF dışa aktar' },
      { tus: 'Ctrl+S', ne: 'Düzeni dosyaya kaydet' },
      { tus: 'Ctrl+Z', ne: 'Geri al' },
      { tus: 'Ctrl+Y · Ctrl+Shift+Z', ne: 'Yinele' },
      { tus: 'Ctrl+artı · Ctrl+eksi', ne: 'Önizlemeyi yakınlaştır · uzaklaştır' },
      { tus: 'Ctrl+0', ne: 'Önizlemeyi ekrana sığdır' },
      { tus: 'Ctrl+tekerlek', ne: 'İmlecin olduğu yere yakınlaştır' },
      { tus: 'Orta tuş + sürükle', ne: 'Önizlemeyi kaydır' },
      { tus: 'Esc', ne: 'Odak görünümünden ve ölçümden çık' },
    ],
  },
  {
    baslik: 'İşler ekranı',
    satirlar: [
      { tus: 'Ctrl+tık · Shift+tık', ne: 'Seçime ekle/çıkar · aralık seç' },
      { tus: 'Ctrl+A', ne: 'Görünen işlerin hepsini seç' },
      { tus: '↑ · ↓ · Boşluk', ne: 'Satırdan satıra git · seçimi aç/kapat' },
      { tus: 'Enter · çift tık', ne: 'Seçili işleri aç' },
      { tus: 'F2', ne: 'Yeniden adlandır' },
      { tus: 'Ctrl+D', ne: 'Çoğalt (yeni iş no ile)' },
      { tus: 'Delete', ne: 'Seçili işleri sil (onay sorar)' },
      { tus: 'Sağ tık · Shift+F10', ne: 'İş menüsü (boş alanda: liste menüsü)' },
      { tus: 'Esc', ne: 'Seçimi kaldır' },
    ],
  },
  {
    baslik: 'Sayfa listesi',
    satirlar: [
      { tus: 'Shift+tık · Ctrl+tık', ne: 'Aralık seç · tek tek seç' },
      { tus: 'Delete', ne: 'Seçili sayfaları sil (onay sorar)' },
    ],
  },
  {
    baslik: 'Sayı kutuları',
    satirlar: [
      { tus: '↑ · ↓', ne: 'Bir adım artır · azalt' },
      { tus: 'Shift+↑ · Shift+↓', ne: 'On adım artır · azalt' },
      { tus: 'Enter · Esc', ne: 'Değeri onayla' },
    ],
  },
];

/** Closes when a pointer is pressed on the shade itself, not inside the dialog. */
function golgedenKapat(onClose: () => void) {
  return (e: React.PointerEvent) => {
    if (e.target === e.currentTarget) onClose();
  };
}

/** The platform line of the about dialog. */
export function platformAdi(masaustu: boolean, kullaniciAjani: string): string {
  if (!masaustu) return 'tarayıcı önizlemesi';
  if (/Macintosh|Mac OS X/.test(kullaniciAjani)) return 'Mac masaüstü';
  if (/Windows/.test(kullaniciAjani)) return 'Windows masaüstü';
  return 'Linux masaüstü';
}

export function KopyalaDugmesi({ metin, etiket }: { metin: string; etiket: string }) {
  const [kopyalandi, setKopyalandi] = useState(false);
  useEffect(() => {
    if (!kopyalandi) return;
    const z = setTimeout(() => setKopyalandi(false), 1500);
    return () => clearTimeout(z);
  }, [kopyalandi]);
  return (
    <button
      type="button"
      className="hakkinda-kopya"
      aria-label={`${etiket} kopyala`}
      title={`${etiket} kopyala`}
      onClick={() => {
        const pano = typeof navigator === 'undefined' ? undefined : navigator.clipboard;
        if (!pano) return;
        pano.writeText(metin).then(
          () => setKopyalandi(true),
          () => undefined,
        );
      }}
    >
      {kopyalandi ? <Check size={13} /> : <Copy size={13} />} {kopyalandi ? 'Kopyalandı' : 'Kopyala'}
    </button>
  );
}

/** The open-source notices data, produced when the page is built from the actual dependencies. */
interface AcikKaynakVerisi {
  sayfa: { ad: string; surum: string; lisans: string }[];
  host: { lisans: string; paketler: string[] }[];
  metinler: Record<string, string>;
}

/** The key under which a host licence group's text is found. */
export const hostLisansAnahtari = (lisans: string) => `${lisans} (masaüstü kabuğu)`;

export function AcikKaynakListesi({ yukle }: { yukle: () => Promise<{ default: string }> }) {
  const [veri, setVeri] = useState<AcikKaynakVerisi | null | 'hata'>(null);
  useEffect(() => {
    let gecerli = true;
    yukle()
      .then((m) => JSON.parse(m.default) as AcikKaynakVerisi)
      .then(
        (v) => gecerli && setVeri(v),
        () => gecerli && setVeri('hata'),
      );
    return () => {
      gecerli = false;
    };
  }, [yukle]);
  if (veri === 'hata') return <p className="license-error">Lisans listesi okunamadı.</p>;
  if (veri === null) return <p className="hint">Yükleniyor…</p>;
  const paketSayisi = veri.host.reduce((t, g) => t + g.paketler.length, 0);
  const hostMetinleri = Object.keys(veri.metinler).filter((k) => k.endsWith(' (masaüstü kabuğu)'));
  return (
    <div className="hakkinda-lisanslar">
      <p className="hint">VelmarQuin aşağıdaki açık kaynak yazılımları kullanır. Her birinin lisans metni adına tıklayınca açılır.</p>
      <h4>Arayüz ve PDF motoru</h4>
      {veri.sayfa.map((k) => (
        <details key={k.ad}>
          <summary>
            {k.ad}{' '}
            <small>
              {k.surum ? `${k.surum} · ` : ''}
              {k.lisans}
            </small>
          </summary>
          <pre className="secilebilir">{veri.metinler[k.ad] ?? ''}</pre>
        </details>
      ))}
      <h4>Masaüstü kabuğu (GTK, WebKitGTK ve sistem kitaplıkları, {paketSayisi} paket)</h4>
      {veri.host.map((g) => (
        <details key={g.lisans}>
          <summary>
            {g.lisans} <small>{g.paketler.length} paket</small>
          </summary>
          <p className="hakkinda-paketler secilebilir">{g.paketler.join(', ')}</p>
        </details>
      ))}
      {hostMetinleri.map((k) => (
        <details key={k}>
          <summary>Lisans metni: {k}</summary>
          <pre className="secilebilir">{veri.metinler[k]}</pre>
        </details>
      ))}
      <p className="hint">Linux'ta sayfaları WebKitGTK gösterir (GNU LGPL 2.1 ve BSD lisansları).</p>
    </div>
  );
}

const acikKaynakYukle = () => import('virtual:acik-kaynak-bildirimleri');

export function HakkindaPenceresi({
  onClose,
  masaustu = masaustuMu(),
  lisanslariYukle = acikKaynakYukle,
}: {
  onClose: () => void;
  masaustu?: boolean;
  lisanslariYukle?: () => Promise<{ default: string }>;
}) {
  const [lisanslar, setLisanslar] = useState(false);
  const platform = platformAdi(masaustu, typeof navigator === 'undefined' ? '' : navigator.userAgent);
  return (
    <div className="modal-shade" onPointerDown={golgedenKapat(onClose)}>
      <section className="import-dialog hakkinda" role="dialog" aria-modal="true" aria-label="VelmarQuin hakkında">
        <header className="hakkinda-bas">
          <span className="brandmark">
            <MarkaIsareti boy={30} />
          </span>
          <div>
            <h2>
              Velmar<span className="brand-name-quin">Quin</span>
            </h2>
            <p>Matbaalar için baskı hazırlık ve montaj programı</p>
          </div>
          <button type="button" className="icon-button hakkinda-x" aria-label="Kapat" title="Kapat (Esc)" data-kapat onClick={onClose}>
            <X size={17} />
          </button>
        </header>
        <dl className="hakkinda-bilgi">
          <dt>Sürüm</dt>
          <dd className="secilebilir">
            {PROGRAM_SURUMU} · {platform}
          </dd>
        </dl>
        <p className="hint">
          <KopyalaDugmesi metin={`VelmarQuin ${PROGRAM_SURUMU} · ${platform}`} etiket="Sürüm bilgisini" />
        </p>
        <div className="hakkinda-baglar">
          <button type="button" className="link-button" aria-pressed={lisanslar} onClick={() => setLisanslar(!lisanslar)}>
            Açık kaynak lisanslarını göster
          </button>
        </div>
        {lisanslar && <AcikKaynakListesi yukle={lisanslariYukle} />}
        <footer className="onay-dugmeler">
          <button
            type="button"
            onClick={() => {
              onClose();
              window.dispatchEvent(new Event(GERI_BILDIRIM_OLAYI));
            }}
          >
            <MessageSquare size={14} /> Geri bildirim gönder
          </button>
          <button type="button" className="primary" autoFocus onClick={onClose}>
            Tamam
          </button>
        </footer>
      </section>
    </div>
  );
}

function TusMetni({ tus }: { tus: string }) {
  return (
    <>
      {tus.split(' · ').map((secenek, i) => (
        <Fragment key={i}>
          {i > 0 && ' · '}
          {secenek.split('+').map((t, j) => (
            <Fragment key={j}>
              {j > 0 && '+'}
              <kbd>{t.trim()}</kbd>
            </Fragment>
          ))}
        </Fragment>
      ))}
    </>
  );
}

export function KisayollarPenceresi({ onClose }: { onClose: () => void }) {
  return (
    <div className="modal-shade" onPointerDown={golgedenKapat(onClose)}>
      <section className="import-dialog kisayollar" role="dialog" aria-modal="true" aria-label="Klavye kısayolları">
        <h2>
          <Keyboard size={18} /> Klavye kısayolları
        </h2>
        <div className="kisayol-gruplar">
          {KISAYOL_LISTESI.map((g) => (
            <section key={g.baslik} aria-label={g.baslik}>
              <h3>{g.baslik}</h3>
              <dl>
                {g.satirlar.map((s, i) => (
                  <Fragment key={i}>
                    <dt>
                      <TusMetni tus={s.tus} />
                    </dt>
                    <dd>{s.ne}</dd>
                  </Fragment>
                ))}
              </dl>
            </section>
          ))}
        </div>
        <footer className="onay-dugmeler">
          <button type="button" className="primary" autoFocus data-kapat onClick={onClose}>
            Kapat
          </button>
        </footer>
      </section>
    </div>
  );
}

export function HataIzniSorusu({ onCevap }: { onCevap: (cevap?: boolean) => void }) {
  return (
    <div
      className="onay-perde"
      role="dialog"
      aria-modal="true"
      aria-label="Hata raporu gönderilsin mi"
      onPointerDown={(e) => {
        if (e.target === e.currentTarget) onCevap();
      }}
    >
      <div className="onay-kutu hata-izni">
        <strong>Sorunların raporu bize gelsin mi?</strong>
        <p>
          VelmarQuin bir sorunla karşılaştı (çökme, uzun donma ya da kayıt hatası). Bu tür sorunların teknik raporu bize kendiliğinden
          gelsin mi? Sen haber vermeden görüp düzeltebiliriz.
        </p>
        <ul>
          <li>
            <strong>Rapora girer:</strong> program sürümü, işletim sistemi ve bellek bilgisi, ne olduğu ve ne kadar sürdüğü, işin sayfa
            sayısı ve boyutu.
          </li>
          <li>
            <strong>Girmez:</strong> PDF'lerin, dosya ve iş adları, müşteri ve değişken veri bilgilerin.
          </li>
        </ul>
        <p className="hint">Ayarlar → Uygulama'dan istediğin zaman değiştirebilirsin.</p>
        <div className="onay-dugmeler">
          <button type="button" className="link-button" data-kapat onClick={() => onCevap()}>
            Şimdi değil
          </button>
          <button type="button" onClick={() => onCevap(false)}>
            Hayır
          </button>
          <button type="button" className="primary" autoFocus onClick={() => onCevap(true)}>
            Evet, gönderilsin
          </button>
        </div>
      </div>
    </div>
  );
}

export function GeriBildirimPenceresi({
  screen,
  onClose,
  varsayilanEposta = '',
}: {
  screen: string;
  onClose: () => void;
  varsayilanEposta?: string;
}) {
  const [tur, setTur] = useState<GeriBildirimTuru>('istek');
  const [mesaj, setMesaj] = useState('');
  const [eposta, setEposta] = useState(varsayilanEposta);
  const [gonderiliyor, setGonderiliyor] = useState(false);
  const [hata, setHata] = useState('');
  const [bitti, setBitti] = useState(false);
  const acik = useRef(true);
  useEffect(() => {
    acik.current = true;
    // Esc anywhere in the window closes, also after the thanks.
    const tus = (e: KeyboardEvent) => {
      if (e.key === 'Escape') onClose();
    };
    window.addEventListener('keydown', tus);
    return () => {
      acik.current = false;
      window.removeEventListener('keydown', tus);
    };
  }, [onClose]);

  const gonder = async () => {
    setHata('');
    setGonderiliyor(true);
    try {
      await geriBildirimGonder({ message: mesaj, kind: tur, email: eposta, screen });
      if (acik.current) setBitti(true);
    } catch (e) {
      const ileti = e instanceof Error ? e.message : String(e);
      if (acik.current) setHata(ileti === GONDERILEMEDI ? 'Geri bildirim gönderilemedi.' : ileti);
    } finally {
      if (acik.current) setGonderiliyor(false);
    }
  };

  return (
    <div className="modal-shade" onPointerDown={golgedenKapat(onClose)}>
      <section className="import-dialog feedback-dialog" role="dialog" aria-modal="true" aria-label="Geri bildirim">
        <h2>
          <MessageSquare size={16} /> Geri bildirim
        </h2>
        {bitti ? (
          <div className="feedback-done">
            <strong>Teşekkürler, ulaştı.</strong>
            <p className="hint">Yazdıkların doğrudan bize düşüyor. E-posta bıraktıysan gerekirse dönüş yaparız.</p>
            <footer className="onay-dugmeler">
              <button type="button" className="primary" autoFocus onClick={onClose}>
                Kapat
              </button>
            </footer>
          </div>
        ) : (
          <>
            <div className="feedback-kinds" role="group" aria-label="Geri bildirim türü">
              {GERI_BILDIRIM_TURLERI.map((k) => (
                <button key={k.tur} type="button" className={k.tur === tur ? 'on' : undefined} aria-pressed={k.tur === tur} onClick={() => setTur(k.tur)}>
                  {k.metin}
                </button>
              ))}
            </div>
            <label className="control">
              Ne olduğunu yaz
              <textarea
                rows={6}
                autoFocus
                maxLength={MESAJ_SINIRI}
                value={mesaj}
                placeholder="Örnek: 4 sayfalık kapakta kros ekleyince kesim çizgisi sırtın üstüne geliyor."
                onChange={(e) => setMesaj(e.target.value.slice(0, MESAJ_SINIRI))}
              />
            </label>
            <label className="control">
              E-posta (isteğe bağlı)
              <input type="email" value={eposta} placeholder="Dönüş yapmamızı istiyorsan yaz" onChange={(e) => setEposta(e.target.value)} />
            </label>
            <p className="hint">
              Yalnız yazdıkların, sürüm ve işletim sistemi bilgisi gönderilir. <b>PDF'in ya da iş bilgilerin gönderilmez.</b>
            </p>
            {hata !== '' && (
              <p className="hint fs-bad" role="alert">
                {hata}
              </p>
            )}
            <footer className="onay-dugmeler">
              <button type="button" onClick={onClose}>
                Vazgeç
              </button>
              <button type="button" className="primary" disabled={gonderiliyor || mesaj.trim().length < 5} onClick={() => void gonder()}>
                {gonderiliyor ? 'Gönderiliyor…' : 'Gönder'}
              </button>
            </footer>
          </>
        )}
      </section>
    </div>
  );
}

/** The update notice of the brand bar. */
export function GuncellemeDuyurusu({ surum, onAc, onKapat }: { surum: string; onAc: () => void; onKapat: () => void }) {
  return (
    <div className="update-chip">
      <button
        type="button"
        title={`Sürüm ${surum} yayınlandı. İndirme sayfasını açar; program kendi kendine bir şey indirmez.`}
        onClick={onAc}
      >
        <Download size={13} /> Yeni sürüm {surum}
      </button>
      <button type="button" aria-label="Sürüm duyurusunu kapat" onClick={onKapat}>
        <X size={13} />
      </button>
    </div>
  );
}
