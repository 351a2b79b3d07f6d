// The "Ayarlar" pane of the jobs home: the user preferences section by section, the colour
// profiles, the cutting machines, the company profile, settings backups and the clean-up of old
// jobs. Every change is stored at once; there is no "save" button.

import {
  Archive,
  BellRing,
  Bug,
  Building2,
  LayoutTemplate,
  Palette,
  Plus,
  Ruler,
  Scissors,
  Trash2,
  ZoomIn,
  type LucideIcon,
} from 'lucide-react';
import { useEffect, useMemo, useRef, useState, type InputHTMLAttributes, type ReactNode } from 'react';

import type { IsKaydi } from '../editor/isKaydi';
import { useTercihler } from '../editor/useTercihler';
import { renkProfiliEkle, renkProfilleriniListele, renkProfiliniSil, RENK_PROFILLERI_DEPOSU, type RenkProfiliOzeti } from '../export/renkProfilleri';
import { UNIT_LABELS, UNIT_LONG_LABELS, UNITS } from '../imposition/birimler';
import { GIRIS_KENARI_ADLARI } from '../imposition/girisOku';
import { STANDARD_PAPERS, paperLabel, savedPaperSizes } from '../imposition/kagitEbatlari';
import {
  BARKOD_KONUM_ARALIGI,
  KESIM_MAKINESI_SINIRI,
  kesimMakinesiTurleri,
  makineTuruBul,
  makineTuruKisaAdi,
  makineTurunuDegistir,
  yeniKesimMakinesi,
  type KesimDosyasiBicimi,
  type KesimMakinesi,
  type MakineTuruKimligi,
} from '../imposition/kesimMakineleri';
import { KUNYE_ALANLARI } from '../imposition/kunye';
import {
  ARAYUZ_BOYUTLARI,
  TERCIH_ARALIKLARI,
  duzenTercihleriniSifirla,
  firmaProfiliniDuzelt,
  firmaProfilleriAyniMi,
  tercihleriOku,
  type FirmaProfili,
} from '../imposition/tercihler';
import { AciklamaBalonu } from '../kit/AciklamaBalonu';
import { boyutMetni } from '../kit/sayilar';
import { OlcuKutusu } from '../kit/SayiKutusu';
import { masaustuMu } from '../shell/calismaKipi';
import { hataIzniUygula } from '../shell/hataRaporu';
import { KESIM_KLASORU_OLAYI, kesimKlasorleriniGetir, kesimKlasoruSec, kesimKlasorunuUnut } from '../shell/kopru/kesimGonderimi';
import { kisayolListesiniAc } from '../shell/korumalar';
import { PROGRAM_SURUMU } from '../shell/servisAdresleri';
import { kaynakBoyutu } from '../sources/kaynakBilgisi';
import { birimOrnegi, cokTabakaSecimi, eskiIsleriBul, firmaAltBilgisi, TEMIZLIK_GUNLERI, temizlikOnayMetni } from './ayarlarMantigi';

export interface AyarlarSayfasiOzellikleri {
  jobs: readonly IsKaydi[];
  /** Jobs open in this window's tabs. */
  openTabs: readonly string[];
  yedekAl: () => Promise<string>;
  yedektenGeriYukle: (dosya: Blob) => Promise<string>;
  /** The shell's deletion (jobs, their images and their stored history). */
  sil: (ids: readonly string[]) => Promise<void>;
  /** The jobs other program windows hold open (what answers within a short wait). */
  digerPencerelerdeAcik?: () => Promise<Set<string>>;
  /** The same as answers come, late ones included; the result ends the question. */
  digerPencerelerdeAcikIzle?: (gelen: (ids: ReadonlySet<string>) => void) => () => void;
  hakkindaAc: () => void;
  simdi?: () => number;
}

const BOYUT_ADLARI: Record<number, string> = { 100: 'Normal', 115: 'Büyük', 130: 'Çok büyük' };
const BICIM_ADLARI: Record<KesimDosyasiBicimi, string> = { pdf: 'PDF', dxf: 'DXF', plt: 'PLT' };

function Bolum({ baslik, simge: Simge, aciklama, hata, children }: { baslik: string; simge: LucideIcon; aciklama: ReactNode; hata?: string; children: ReactNode }) {
  return (
    <section className="ayar-bolum" aria-label={baslik}>
      <header className="ayar-bolum-bas">
        <Simge size={18} aria-hidden="true" />
        <h2>{baslik}</h2>
        <AciklamaBalonu etiket={`${baslik}: açıklama`}>{aciklama}</AciklamaBalonu>
      </header>
      {children}
      {hata ? (
        <p className="ayar-hata" role="alert">
          {hata}
        </p>
      ) : null}
    </section>
  );
}

function Satir({ ad, not, children }: { ad: string; not?: ReactNode; children: ReactNode }) {
  return (
    <div className="ayar-satir">
      <div className="ayar-satir-ad">
        <strong>{ad}</strong>
        {not ? <span className="muted">{not}</span> : null}
      </div>
      <div className="ayar-satir-denetim">{children}</div>
    </div>
  );
}

/** A text field that stores its text when it loses focus with a changed text (Enter leaves it). */
function OdaktaKaydedilenMetin({
  deger,
  kaydet,
  ...geri
}: { deger: string; kaydet: (metin: string) => void } & Omit<InputHTMLAttributes<HTMLInputElement>, 'value' | 'onChange' | 'onBlur'>) {
  const [metin, setMetin] = useState(deger);
  useEffect(() => setMetin(deger), [deger]);
  return (
    <input
      {...geri}
      value={metin}
      onChange={(e) => setMetin(e.target.value)}
      onKeyDown={(e) => {
        if (e.key === 'Enter') e.currentTarget.blur();
      }}
      onBlur={() => {
        if (metin === deger) return;
        kaydet(metin);
        // Shows the stored value again; a stored change arrives as a new value. A text the store
        // turns back into the old value (an empty machine name) would otherwise stay typed.
        setMetin(deger);
      }}
    />
  );
}

function RenkProfilleri() {
  const [liste, setListe] = useState<RenkProfiliOzeti[]>([]);
  const [hatalar, setHatalar] = useState('');
  const girdi = useRef<HTMLInputElement>(null);
  useEffect(() => {
    let gecerli = true;
    const yenile = () =>
      void renkProfilleriniListele().then(
        (l) => gecerli && setListe(l),
        () => gecerli && setListe([]),
      );
    yenile();
    window.addEventListener(RENK_PROFILLERI_DEPOSU, yenile);
    return () => {
      gecerli = false;
      window.removeEventListener(RENK_PROFILLERI_DEPOSU, yenile);
    };
  }, []);
  const ekle = async (dosyalar: File[]) => {
    const olmayan: string[] = [];
    for (const d of dosyalar) {
      try {
        await renkProfiliEkle(d);
      } catch (e) {
        olmayan.push(`${d.name}: ${e instanceof Error ? e.message : String(e)}`);
      }
    }
    setHatalar(olmayan.join(' · '));
  };
  return (
    <>
      {liste.length === 0 ? (
        <p className="muted">Henüz profil yok.</p>
      ) : (
        <ul className="ayar-liste">
          {liste.map((p) => (
            <li key={p.id}>
              <div>
                <strong>{p.ad}</strong>
                <span className="muted">
                  {p.renkUzayi} · {p.sinif} profili · {boyutMetni(p.boyut)} · {p.dosya}
                </span>
              </div>
              <button type="button" className="icon-button" aria-label={`${p.ad} profilini sil`} title="Profili sil" onClick={() => void renkProfiliniSil(p.id)}>
                <Trash2 size={15} />
              </button>
            </li>
          ))}
        </ul>
      )}
      <button type="button" onClick={() => girdi.current?.click()}>
        <Plus size={15} /> Profil ekle (.icc / .icm)
      </button>
      <input
        ref={girdi}
        type="file"
        accept=".icc,.icm"
        multiple
        hidden
        onChange={(e) => {
          const dosyalar = [...(e.currentTarget.files ?? [])];
          e.currentTarget.value = '';
          if (dosyalar.length > 0) void ekle(dosyalar);
        }}
      />
      {hatalar ? (
        <p className="ayar-hata" role="alert">
          {hatalar}
        </p>
      ) : null}
    </>
  );
}

function KesimMakineleri({ makineler, degistir }: { makineler: readonly KesimMakinesi[]; degistir: (liste: KesimMakinesi[]) => void }) {
  const masaustu = masaustuMu();
  const [klasorler, setKlasorler] = useState<Record<string, string> | null>(null);
  const [hata, setHata] = useState('');
  useEffect(() => {
    if (!masaustu) return;
    let gecerli = true;
    const yenile = () =>
      void kesimKlasorleriniGetir().then(
        (k) => gecerli && setKlasorler(k),
        () => gecerli && setKlasorler(null),
      );
    yenile();
    window.addEventListener(KESIM_KLASORU_OLAYI, yenile);
    return () => {
      gecerli = false;
      window.removeEventListener(KESIM_KLASORU_OLAYI, yenile);
    };
  }, [masaustu]);
  const guncelle = (i: number, yeni: KesimMakinesi) => degistir(makineler.map((m, k) => (k === i ? yeni : m)));
  const klasorSec = async (m: KesimMakinesi) => {
    try {
      setHata('');
      const yol = await kesimKlasoruSec(m.id);
      if (yol) setKlasorler((k) => ({ ...(k ?? {}), [m.id]: yol }));
    } catch (e) {
      setHata(e instanceof Error && e.message ? e.message : 'Klasör seçilemedi.');
    }
  };
  return (
    <>
      <p className="muted">Makinelerde henüz denenmedi: ilk işte bir deneme tabakası kes.</p>
      {makineler.length === 0 ? <p className="muted">Henüz kesim makinesi yok.</p> : null}
      {makineler.map((m, i) => {
        const tur = makineTuruBul(m.tur);
        const klasor = klasorler?.[m.id];
        const barkodlu = m.barkod && m.tur !== 'duplo';
        return (
          <div key={m.id} className="kesim-makinesi" role="group" aria-label={`Kesim makinesi ${m.ad}`}>
            <div className="kesim-makinesi-ust">
              <label className="control">
                Makine adı
                <OdaktaKaydedilenMetin
                  deger={m.ad}
                  maxLength={60}
                  kaydet={(metin) => guncelle(i, { ...m, ad: metin.trim() || makineTuruKisaAdi(m.tur) })}
                />
              </label>
              <label className="control">
                Tür
                <select value={m.tur} onChange={(e) => guncelle(i, makineTurunuDegistir(m, e.target.value as MakineTuruKimligi, makineler))}>
                  {kesimMakinesiTurleri.map((t) => (
                    <option key={t.id} value={t.id}>
                      {t.ad}
                    </option>
                  ))}
                </select>
              </label>
              <label className="control">
                Kesim dosyası
                <select value={m.bicim} onChange={(e) => guncelle(i, { ...m, bicim: e.target.value as KesimDosyasiBicimi })}>
                  <option value="pdf">PDF (CutContour)</option>
                  <option value="dxf">DXF</option>
                  <option value="plt">PLT (HPGL)</option>
                </select>
              </label>
              <button
                type="button"
                className="icon-button"
                aria-label={`${m.ad} makinesini sil`}
                title="Makineyi sil"
                onClick={() => {
                  degistir(makineler.filter((_, k) => k !== i));
                  if (masaustu) void kesimKlasorunuUnut(m.id).catch(() => undefined);
                }}
              >
                <Trash2 size={15} />
              </button>
            </div>
            <div className="kesim-makinesi-satir">
              <span>Sıcak klasör</span>
              <span className="secilebilir">{klasor ?? (masaustu ? 'Seçilmedi' : 'Masaüstü programında seçilir')}</span>
              <button
                type="button"
                disabled={!masaustu}
                title={masaustu ? 'Kesim yazılımının izlediği klasörü seç' : 'Klasör masaüstü programında seçilir'}
                onClick={() => void klasorSec(m)}
              >
                {klasor ? 'Değiştir…' : 'Klasör seç…'}
              </button>
            </div>
            <div className="kesim-makinesi-satir" title="Tabaka makineye bu (kısa) kenarıyla, önde girer. Baskıdaki yön oku ve makineye göre işaretin yeri buna göre konur.">
              <span>Giren kenar</span>
              <div className="segmented" role="group" aria-label="Giren kenar">
                {(['ust', 'alt'] as const).map((k) => (
                  <button
                    key={k}
                    type="button"
                    className={(m.girenKenar === 'alt' ? 'alt' : 'ust') === k ? 'on' : ''}
                    aria-pressed={(m.girenKenar === 'alt' ? 'alt' : 'ust') === k}
                    onClick={() => {
                      const { girenKenar: _g, ...geri } = m;
                      guncelle(i, k === 'alt' ? { ...geri, girenKenar: 'alt' } : geri);
                    }}
                  >
                    {GIRIS_KENARI_ADLARI[k]}
                  </button>
                ))}
              </div>
              <span className="muted">Tabaka makineye bu kısa kenarıyla önde girer; baskıya yön oku buna göre konur.</span>
            </div>
            {m.tur !== 'duplo' ? (
              <div className="kesim-makinesi-satir">
                <label className="checkbox">
                  <input type="checkbox" checked={m.barkod} onChange={(e) => guncelle(i, { ...m, barkod: e.target.checked })} /> Tabakaya iş barkodu bas
                </label>
                {m.barkod ? (
                  <>
                    <label className="control">
                      Soldan
                      <OlcuKutusu value={m.barkodX} min={BARKOD_KONUM_ARALIGI.min} max={BARKOD_KONUM_ARALIGI.max} step={1} onChange={(v) => guncelle(i, { ...m, barkodX: v })} />
                    </label>
                    <label className="control">
                      Alttan
                      <OlcuKutusu value={m.barkodY} min={BARKOD_KONUM_ARALIGI.min} max={BARKOD_KONUM_ARALIGI.max} step={1} onChange={(v) => guncelle(i, { ...m, barkodY: v })} />
                    </label>
                  </>
                ) : null}
              </div>
            ) : null}
            <p className="muted small">
              {tur?.ipucu} Gönderilen dosya: {BICIM_ADLARI[m.bicim]}.
              {barkodlu
                ? ' Barkod (Code 128: iş no + tabaka no) her tabakanın sol alt köşesine, verilen uzaklıkta basılır; sticker diziminde o köşe boş bırakılır.'
                : ''}
            </p>
          </div>
        );
      })}
      <button type="button" disabled={makineler.length >= KESIM_MAKINESI_SINIRI} onClick={() => degistir([...makineler, yeniKesimMakinesi('summa', makineler)])}>
        <Plus size={15} /> Makine ekle
      </button>
      {hata ? (
        <p className="ayar-hata" role="alert">
          {hata}
        </p>
      ) : null}
    </>
  );
}

function FirmaBilgileri({ profil, kunyeKalibi, degistir }: { profil: FirmaProfili; kunyeKalibi: string; degistir: (yama: { profil?: FirmaProfili; kunyeKalibi?: string }) => void }) {
  const alanlar: { alan: keyof FirmaProfili; ad: string; not: string; yerTutucu: string; tur: string }[] = [
    { alan: 'firma', ad: 'Matbaa / firma adı', not: 'Künyede {Firma}.', yerTutucu: 'Örnek Matbaacılık', tur: 'text' },
    { alan: 'telefon', ad: 'Telefon', not: 'Künyede {Telefon}.', yerTutucu: '0212 000 00 00', tur: 'tel' },
    { alan: 'web', ad: 'Web sitesi', not: 'Künyede {Web}.', yerTutucu: 'www.ornekmatbaa.com.tr', tur: 'text' },
    { alan: 'eposta', ad: 'İletişim e-postası', not: 'Geri bildirim ve taleplerde hazır gelir.', yerTutucu: 'siparis@ornekmatbaa.com.tr', tur: 'email' },
    { alan: 'adres', ad: 'Adres', not: 'Şimdilik bir yere basılmaz.', yerTutucu: 'Mahalle, sokak, ilçe / il', tur: 'text' },
  ];
  const alt = firmaAltBilgisi(profil.firma, kunyeKalibi);
  return (
    <>
      {alanlar.map((a) => (
        <Satir key={a.alan} ad={a.ad} not={a.not}>
          <OdaktaKaydedilenMetin
            aria-label={a.ad}
            type={a.tur}
            placeholder={a.yerTutucu}
            deger={profil[a.alan]}
            kaydet={(metin) => {
              // Rebuilt from what is stored now, so another field saved meanwhile is kept.
              const yeni = firmaProfiliniDuzelt({ ...tercihleriOku().profil, [a.alan]: metin });
              if (!firmaProfilleriAyniMi(yeni, tercihleriOku().profil)) degistir({ profil: yeni });
            }}
          />
        </Satir>
      ))}
      <p className="ayar-alt muted">
        {alt.tur === 'ekle' ? (
          <button type="button" className="link-button" onClick={() => degistir({ kunyeKalibi: `{Firma} · ${kunyeKalibi}` })}>
            Firma adını künye kalıbının başına ekle
          </button>
        ) : (
          alt.metin
        )}
      </p>
    </>
  );
}

function YeniDuzenVarsayilanlari() {
  const { t, degistir, hata } = useTercihler();
  const birim = t.birim;
  const birimEtiketi = UNIT_LABELS[birim];
  const kagitlar = useMemo(() => [...STANDARD_PAPERS, ...savedPaperSizes()], []);
  const secim = cokTabakaSecimi(kagitlar, t.cokTabaka.w, t.cokTabaka.h);
  const [tMin, tMax] = TERCIH_ARALIKLARI.tabaka;
  const olcu = (ad: string, deger: number, [min, max]: readonly [number, number], kaydet: (v: number) => void) => (
    <label className="control olcu">
      {ad}
      <OlcuKutusu value={deger} min={min} max={max} step={0.5} onChange={kaydet} />
      <span className="birim">{birimEtiketi}</span>
    </label>
  );
  return (
    <Bolum
      baslik="Yeni düzen varsayılanları"
      simge={LayoutTemplate}
      aciklama={'İş "Yok"tan bir düzene geçerken kurulur. Açık ve kayıtlı işler, şablonlar değişmez; her iş içinde yine istediğin gibi değiştirilir.'}
      hata={hata}
    >
      <Satir ad={'"Sayfada çok" tabakası'} not={'"Çok" seçilince gelen tabaka.'}>
        <select
          aria-label="Sayfada çok tabakası"
          value={secim < 0 ? 'ozel' : String(secim)}
          onChange={(e) => {
            if (e.target.value === 'ozel') return;
            const k = kagitlar[Number(e.target.value)];
            degistir({ cokTabaka: { w: k.width, h: k.height } });
          }}
        >
          {secim < 0 ? <option value="ozel">Özel ölçü</option> : null}
          {kagitlar.map((k, i) => (
            <option key={`${k.name}-${i}`} value={String(i)}>
              {paperLabel(k, birim)}
            </option>
          ))}
        </select>
        {olcu('En', t.cokTabaka.w, [tMin, tMax], (w) => degistir({ cokTabaka: { ...t.cokTabaka, w } }))}
        {olcu('Boy', t.cokTabaka.h, [tMin, tMax], (h) => degistir({ cokTabaka: { ...t.cokTabaka, h } }))}
      </Satir>
      <Satir ad="Kesim işaretleri" not="Kesim krosu; boyu ve kesim çizgisine uzaklığı.">
        <label className="checkbox">
          <input type="checkbox" checked={t.isaretAcik} onChange={(e) => degistir({ isaretAcik: e.target.checked })} /> Açık gelsin
        </label>
        {olcu('Boy', t.isaretBoy, TERCIH_ARALIKLARI.isaretBoy, (v) => degistir({ isaretBoy: v }))}
        {olcu('Uzaklık', t.isaretUzaklik, TERCIH_ARALIKLARI.isaretUzaklik, (v) => degistir({ isaretUzaklik: v }))}
      </Satir>
      <Satir ad="Bıçak boşluğu" not={'Yalnız "Sayfada çok"ta, gözler arası (yatay ve dikey).'}>
        {olcu('Boşluk', t.bicakBoslugu, TERCIH_ARALIKLARI.bicakBoslugu, (v) => degistir({ bicakBoslugu: v }))}
      </Satir>
      <Satir ad="Tabaka kenar payı" not="Tabakanın kenarında boş bırakılan pay (tutucu).">
        {olcu('Pay', t.kenarPayi, TERCIH_ARALIKLARI.kenarPayi, (v) => degistir({ kenarPayi: v }))}
      </Satir>
      <Satir ad="Künye" not="Tabaka kenarına basılan iş bilgisi satırı.">
        <label className="checkbox">
          <input type="checkbox" checked={t.kunyeAcik} onChange={(e) => degistir({ kunyeAcik: e.target.checked })} /> Açık gelsin
        </label>
        <OdaktaKaydedilenMetin aria-label="Künye kalıbı" className="kunye-kalibi" deger={t.kunyeKalibi} kaydet={(metin) => degistir({ kunyeKalibi: metin })} />
        <span className="muted small">
          Kullanılabilenler: {KUNYE_ALANLARI.map((a) => `{${a.key}}`).join(' ')}. Sabit metin de yazılır, örneğin matbaanın adı.
        </span>
      </Satir>
      <p className="ayar-alt">
        <button type="button" className="link-button" onClick={() => degistir(duzenTercihleriniSifirla(tercihleriOku()))}>
          Varsayılanlara dön
        </button>
      </p>
    </Bolum>
  );
}

function YedekBolumu({ yedekAl, yedektenGeriYukle }: Pick<AyarlarSayfasiOzellikleri, 'yedekAl' | 'yedektenGeriYukle'>) {
  const [calisan, setCalisan] = useState<'' | 'al' | 'yukle'>('');
  const [durum, setDurum] = useState<{ metin: string; hata: boolean } | null>(null);
  const girdi = useRef<HTMLInputElement>(null);
  const calistir = async (tur: 'al' | 'yukle', is: () => Promise<string>) => {
    setCalisan(tur);
    setDurum(null);
    try {
      const metin = await is();
      setDurum(metin ? { metin, hata: false } : null);
    } catch (e) {
      setDurum({ metin: e instanceof Error && e.message ? e.message : 'İşlem tamamlanamadı.', hata: true });
    } finally {
      setCalisan('');
    }
  };
  return (
    <Bolum
      baslik="Yedek"
      simge={Archive}
      aciklama="Düzen şablonları, kâğıt ebatları ve bu ayarlar tek dosyaya (işler ve PDF’leri girmez). Bilgisayar değiştirirken, Mac’e geçerken ya da format atmadan önce al. Eski, işli yedekler de geri yüklenir."
    >
      <div className="ayar-dugmeler">
        <button type="button" className="primary" disabled={calisan !== ''} onClick={() => void calistir('al', yedekAl)}>
          {calisan === 'al' ? 'Yedek hazırlanıyor…' : 'Yedek al'}
        </button>
        <button type="button" disabled={calisan !== ''} onClick={() => girdi.current?.click()}>
          {calisan === 'yukle' ? 'Geri yükleniyor…' : 'Yedekten geri yükle'}
        </button>
        <input
          ref={girdi}
          type="file"
          accept=".json,application/json"
          hidden
          onChange={(e) => {
            const dosya = e.currentTarget.files?.[0];
            e.currentTarget.value = '';
            if (dosya) void calistir('yukle', () => yedektenGeriYukle(dosya));
          }}
        />
      </div>
      {durum ? (
        durum.hata ? (
          <p className="ayar-hata" role="alert">
            {durum.metin}
          </p>
        ) : (
          <p className="ayar-durum" role="status">
            {durum.metin}
          </p>
        )
      ) : null}
      <p className="muted small">
        Geri yüklemede hiçbir şey silinmez: aynı iş, şablon ya da ebat zaten varsa olduğu gibi kalır, yalnız eksikler eklenir. Ayarlar yedektekiyle değişir.
      </p>
    </Bolum>
  );
}

function Temizlik({
  jobs,
  openTabs,
  sil,
  digerPencerelerdeAcik,
  digerPencerelerdeAcikIzle,
  simdi = Date.now,
}: Pick<AyarlarSayfasiOzellikleri, 'jobs' | 'openTabs' | 'sil' | 'digerPencerelerdeAcik' | 'digerPencerelerdeAcikIzle' | 'simdi'>) {
  const [gun, setGun] = useState(90);
  const [digerleri, setDigerleri] = useState<ReadonlySet<string>>(new Set());
  const [onay, setOnay] = useState(false);
  const [siliniyor, setSiliniyor] = useState(false);
  const [sonuc, setSonuc] = useState('');
  // The other windows answer when they can (one busy with a large job answers late): every answer
  // that comes while the page is shown takes its jobs out of the count. Asked again when the list
  // changes; what was heard stays, so a job open elsewhere is never counted back in.
  useEffect(() => {
    if (!digerPencerelerdeAcikIzle) return;
    return digerPencerelerdeAcikIzle((k) => setDigerleri((onceki) => new Set([...onceki, ...k])));
  }, [digerPencerelerdeAcikIzle, jobs]);
  const adaylar = eskiIsleriBul(jobs, gun, [...openTabs, ...digerleri], simdi());
  const toplam = adaylar.reduce((t, j) => t + kaynakBoyutu(j.source), 0);
  const silmeyiOnayla = async () => {
    setSiliniyor(true);
    // Asked again at the moment of deleting: a job opened meanwhile in another window stays.
    const acik = new Set([...openTabs, ...digerleri, ...((await digerPencerelerdeAcik?.()) ?? [])]);
    const ids = adaylar.filter((j) => !acik.has(j.id)).map((j) => j.id);
    try {
      await sil(ids);
      setSonuc(`${ids.length} iş silindi.`);
    } catch {
      // the shell reports the failure
    } finally {
      setSiliniyor(false);
      setOnay(false);
    }
  };
  return (
    <Bolum
      baslik="Eski işleri temizle"
      simge={Trash2}
      aciklama="Uzun süredir dokunulmayan işleri siler, yer açar. Sabitlenen işler ve açık sekmedeki işler silinmez."
    >
      <div className="ayar-satir temizlik">
        <span>Son düzenlemesi</span>
        <select
          aria-label="Gün"
          value={gun}
          onChange={(e) => {
            setGun(Number(e.target.value));
            setSonuc('');
          }}
        >
          {TEMIZLIK_GUNLERI.map((g) => (
            <option key={g} value={g}>
              {g}
            </option>
          ))}
        </select>
        <span>günden eski işler:</span>
        <strong>{adaylar.length > 0 ? `${adaylar.length} iş · ${boyutMetni(toplam)}` : 'yok'}</strong>
        <button type="button" className="danger" disabled={adaylar.length === 0 || siliniyor} onClick={() => setOnay(true)}>
          {adaylar.length > 0 ? `${adaylar.length} işi sil` : 'Silinecek iş yok'}
        </button>
      </div>
      {sonuc ? (
        <p className="ayar-durum" role="status">
          {sonuc}
        </p>
      ) : null}
      {onay ? (
        <div className="modal-shade">
          <section className="onay-kutu" role="dialog" aria-modal="true" aria-label="Eski işleri silmeyi onayla">
            <strong>{adaylar.length} iş silinsin mi?</strong>
            <p>
              {temizlikOnayMetni(
                adaylar.map((j) => j.name),
                gun,
              )}
            </p>
            <div className="onay-dugmeler">
              <button type="button" disabled={siliniyor} onClick={() => setOnay(false)}>
                Vazgeç
              </button>
              <button type="button" className="primary" autoFocus disabled={siliniyor} onClick={() => void silmeyiOnayla()}>
                Sil
              </button>
            </div>
          </section>
        </div>
      ) : null}
    </Bolum>
  );
}

export function AyarlarSayfasi(p: AyarlarSayfasiOzellikleri) {
  const { t, degistir, hata } = useTercihler();
  const masaustu = masaustuMu();
  const toplam = p.jobs.reduce((s, j) => s + kaynakBoyutu(j.source), 0);
  return (
    <div className="ayarlar">
      {masaustu ? (
        <Bolum
          baslik="Arayüz boyutu"
          simge={ZoomIn}
          aciklama={'Yazılar, düğmeler ve paneller birlikte büyür. Ekran küçük ya da çözünürlüğü yüksekse "Büyük"ü dene. İşler ve PDF çıktısı değişmez.'}
          hata={hata}
        >
          <Satir ad="Boyut" not={`Şu an %${t.arayuzBoyutu}.`}>
            <div className="segmented" role="group" aria-label="Arayüz boyutu">
              {ARAYUZ_BOYUTLARI.map((b) => (
                <button key={b} type="button" className={t.arayuzBoyutu === b ? 'on' : ''} aria-pressed={t.arayuzBoyutu === b} onClick={() => degistir({ arayuzBoyutu: b })}>
                  {BOYUT_ADLARI[b]} · %{b}
                </button>
              ))}
            </div>
          </Satir>
        </Bolum>
      ) : null}
      <Bolum
        baslik="Ölçü birimi"
        simge={Ruler}
        aciklama="Ekrandaki ölçüler ve ölçü kutuları bu birimde gösterilir ve girilir. İşler, şablonlar ve PDF çıktısı değişmez; program içeride milimetreyle çalışır. Yazı boyu (punto) etkilenmez."
        hata={hata}
      >
        <Satir ad="Birim" not={birimOrnegi(t.birim)}>
          <div className="segmented" role="group" aria-label="Ölçü birimi">
            {UNITS.map((b) => (
              <button key={b} type="button" className={t.birim === b ? 'on' : ''} aria-pressed={t.birim === b} onClick={() => degistir({ birim: b })}>
                {UNIT_LONG_LABELS[b]}
              </button>
            ))}
          </div>
        </Satir>
      </Bolum>
      <Bolum
        baslik="Firma bilgileri"
        simge={Building2}
        aciklama="Matbaanın adı, telefonu ve web adresi künye satırında ({Firma}, {Telefon}, {Web}) ve iş emrinde kullanılır; e-posta geri bildirim formunda hazır gelir. Hiçbiri bu bilgisayardan dışarı gönderilmez."
        hata={hata}
      >
        <FirmaBilgileri profil={t.profil} kunyeKalibi={t.kunyeKalibi} degistir={degistir} />
      </Bolum>
      <Bolum
        baslik="Renk profilleri"
        simge={Palette}
        aciklama="Matbaanın baskı koşulu (ISO Coated v2, PSO Coated v3, GRACoL…) ya da makine / RIP üreticisinin verdiği .icc profili. Dışa aktarırken seçilen CMYK profil PDF’e “çıktı amacı” olarak gömülür; RIP baskı koşulunu buradan okur. Renkleri değiştirmez."
      >
        <RenkProfilleri />
      </Bolum>
      <Bolum
        baslik="Kesim makineleri"
        simge={Scissors}
        aciklama="Kesim dosyası, makinenin yazılımının izlediği klasöre (sıcak klasör) bırakılır: Summa GoSign, Vulcan SignCut, Saga ICARO, Zünd Cut Center… Program makineyi doğrudan sürmez. Dışa aktarırken “Kesime gönder”den makineyi seç."
        hata={hata}
      >
        <KesimMakineleri makineler={t.kesimMakineleri} degistir={(kesimMakineleri) => degistir({ kesimMakineleri })} />
      </Bolum>
      <YeniDuzenVarsayilanlari />
      <YedekBolumu yedekAl={p.yedekAl} yedektenGeriYukle={p.yedektenGeriYukle} />
      <Temizlik
        jobs={p.jobs}
        openTabs={p.openTabs}
        sil={p.sil}
        digerPencerelerdeAcik={p.digerPencerelerdeAcik}
        digerPencerelerdeAcikIzle={p.digerPencerelerdeAcikIzle}
        simdi={p.simdi}
      />
      <Bolum baslik="Güncelleme" simge={BellRing} aciklama="Program kendi kendine bir şey indirmez; yeni sürüm çıkınca yalnız haber verir, indirme sayfasını sen açarsın." hata={hata}>
        <label className="checkbox">
          <input type="checkbox" checked={t.surumDuyurusu} onChange={(e) => degistir({ surumDuyurusu: e.target.checked })} /> Yeni sürüm çıkınca üst çubukta duyur
        </label>
      </Bolum>
      <Bolum
        baslik="Hata raporları"
        simge={Bug}
        aciklama="Program çöker, uzun süre donar ya da kaydedemezse üreticisine teknik bir rapor gider: sürüm, işletim sistemi ve bellek bilgisi, ne olduğu, açık işin sayfa sayısı ve boyutu. Raporda PDF, dosya ya da iş adı, müşteri ya da değişken veri bilgisi bulunmaz."
        hata={hata}
      >
        <label className="checkbox">
          <input
            type="checkbox"
            checked={t.hataRaporu === 'evet'}
            onChange={(e) => {
              degistir({ hataRaporu: e.target.checked ? 'evet' : 'hayir' });
              hataIzniUygula(e.target.checked);
            }}
          />{' '}
          Sorun olunca teknik rapor gönder
        </label>
      </Bolum>
      <div className="settings-cards">
        <section aria-label="Saklama">
          <h3>Saklama</h3>
          <p>
            {p.jobs.length} iş · yaklaşık {boyutMetni(toplam)}. İşler, PDF verisi ve düzen ayarları bu bilgisayarda saklanır; hiçbiri dışarı gönderilmez.
          </p>
        </section>
        <section aria-label="Gizlilik">
          <h3>Gizlilik</h3>
          <p>
            Baskı dosyaları yalnız bu bilgisayarda işlenir, hiçbir yere gönderilmez. İnternet yalnız yeni sürüm denetimi ve senin gönderdiğin geri bildirim için, izin verirsen teknik hata raporları (“Hata raporları”) için kullanılır.
          </p>
        </section>
        <section aria-label="Uygulama">
          <h3>Uygulama</h3>
          <p>
            VelmarQuin {PROGRAM_SURUMU} · {masaustu ? 'masaüstü' : 'tarayıcı önizlemesi'}
          </p>
          <div className="ayar-dugmeler">
            <button type="button" onClick={p.hakkindaAc}>
              Hakkında
            </button>
            <button type="button" title="Kısayol listesi (F1)" onClick={kisayolListesiniAc}>
              Klavye kısayolları
            </button>
          </div>
        </section>
      </div>
    </div>
  );
}
