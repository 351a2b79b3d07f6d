// The "İşler" pane of the jobs home: every job as a table row or a card with its thumbnail,
// delivery badge and last edit; search, filter chips, sorts, selection by mouse and keyboard, the
// job and list menus, renaming, the selection toolbar and the dialogs. Changes go back to the shell
// as whole job records.

import {
  ArrowDownUp,
  Calendar,
  CalendarClock,
  ChevronDown,
  ClipboardList,
  CircleAlert,
  CircleCheck,
  Clock,
  Combine,
  Copy,
  Ellipsis,
  FileDown,
  FilePlus2,
  FolderOpen,
  Hash,
  Info,
  LayoutGrid,
  LayoutList,
  Pencil,
  Pin,
  PinOff,
  Search,
  SquareCheck,
  Tags,
  Trash2,
  X,
} from 'lucide-react';
import { useEffect, useMemo, useRef, useState, type KeyboardEvent, type MouseEvent } from 'react';

import type { IsBilgileri, IsKaydi } from '../editor/isKaydi';
import { useBirim } from '../editor/useBirim';
import { useKayitliKagitlar } from '../editor/KagitSecici';
import { BaglamMenusu, type MenuOgesi } from '../kit/BaglamMenusu';
import { boyutMetni } from '../kit/sayilar';
import { kaynakBoyutu } from '../sources/kaynakBilgisi';
import { IsBilgileriPenceresi, SilmeOnayi, TeslimTarihiPenceresi } from './IsDiyaloglari';
import { IsEmriPenceresi } from './IsEmriPenceresi';
import { sayfaIcinIsEmriHazirla } from './isEmriBaglantilari';
import type { IsEmriHazirligi } from './isEmriHazirligi';
import {
  SIRALAMALAR,
  SUZGECLER,
  aramayaUyar,
  gorunumOku,
  gorunumYaz,
  hizliTeslimTarihleri,
  isBilgisiBirlestir,
  isleriSirala,
  kisaTarihMetni,
  siraOku,
  siraYaz,
  sonDuzenlemeMetni,
  suzgectenGecer,
  teslimDurumu,
  teslimTarihiniCoz,
  gunFarki,
  ipucuKapaliMi,
  ipucunuKapat,
  type GorunumAnahtari,
  type SiraAnahtari,
  type SuzgecAnahtari,
  type TeslimDurumu,
  montajOzeti,
  type MontajOzeti,
  yeniAdKarari,
} from './islerMantigi';

/** Beside the empty list: the three steps of a first job. */
function IlkIsPaneli() {
  return (
    <aside className="first-run" aria-label="İlk iş">
      <h3>İlk iş</h3>
      <ol>
        <li>PDF’ini ekle (sürükle bırak ya da Ctrl+O)</li>
        <li>Tabakayı ve düzeni seç</li>
        <li>İşaretleri koy, Ctrl+E ile PDF al</li>
      </ol>
      <p className="first-run-not muted">Bütün kısayollar: F1</p>
    </aside>
  );
}

/** Over the first few jobs until hidden for good: how a job goes from the list to a PDF. */
function IlkIsIpucu({ onGizle }: { onGizle: () => void }) {
  return (
    <div className="ilk-is-ipucu" role="note">
      <Info size={16} aria-hidden="true" />
      <p>
        Listeden işi aç, “Bu iş ne?” kartından türünü seç (kartvizit, etiket, kitapçık), adet ve kâğıdı gir; PDF için Ctrl+E.{' '}
        <span className="ilk-is-not muted">Bütün kısayollar: F1</span>
      </p>
      <button type="button" className="icon-button" aria-label="Yol tarifini gizle" title="Gizle; bir daha gösterilmez" onClick={onGizle}>
        <X size={16} />
      </button>
    </div>
  );
}

function MontajHucresi({ ozet }: { ozet: MontajOzeti }) {
  return (
    <>
      <div className={ozet.secilmedi ? 'muted' : undefined}>{ozet.tur}</div>
      <div className="job-montaj muted">{ozet.ozet}</div>
    </>
  );
}

function MontajCipi({ ozet }: { ozet: MontajOzeti }) {
  return (
    <span className="isler-cip-montaj" title={ozet.ipucu}>
      {ozet.cip}
    </span>
  );
}


export interface IsListesiOzellikleri {
  jobs: readonly IsKaydi[];
  ready: boolean;
  busy: string;
  search: string;
  onSearch: (metin: string) => void;
  selected: readonly string[];
  onSelect: (ids: readonly string[]) => void;
  onOpen: (id: string) => void;
  onAdd: () => void;
  onYeniEtiketIsi?: () => void;
  onMerge: (jobs: readonly IsKaydi[]) => void;
  onUpdate: (jobs: readonly IsKaydi[]) => void;
  onDuplicate: (ids: readonly string[]) => Promise<number>;
  onSaveOriginal: (ids: readonly string[]) => Promise<number>;
  onDeleteIds: (ids: readonly string[]) => Promise<void>;
  /** Saves a finished PDF (the job ticket) through the save dialog; `saved` is false when cancelled. */
  onPdfKaydet?: (bytes: Uint8Array, ad: string, kaynaklar?: string[]) => Promise<{ saved: boolean }>;
  /** Prepares a job's ticket; the page's own preparation by default. */
  isEmriHazirla?: (job: IsKaydi) => Promise<IsEmriHazirligi>;
  openTabs: readonly string[];
  /** The current moment; injected so that a test can fix "today". */
  simdi?: () => number;
}

type Menu = { x: number; y: number; tur: 'is' | 'arka' };

const BOYUT_GOSTER = 5 * 1024 * 1024;
const BILDIRIM_MS = 3200;

const yazimAlaniMi = (el: Element | null) =>
  !!el &&
  ((el instanceof HTMLInputElement && el.type !== 'checkbox') ||
    el instanceof HTMLTextAreaElement ||
    el instanceof HTMLSelectElement ||
    (el as HTMLElement).isContentEditable);

export function TeslimRozeti({ durum, ikincil }: { durum: TeslimDurumu; ikincil: boolean }) {
  const Simge = durum.tur === 'gec' ? CircleAlert : durum.tur === 'bugun' ? Clock : durum.tur === 'edildi' ? CircleCheck : null;
  return (
    <span className="teslim-hucre">
      <span className={`teslim-rozet ${durum.tur}`} title={durum.tur === 'metin' ? durum.metin : undefined}>
        {Simge ? <Simge size={14} aria-hidden="true" /> : null}
        {durum.metin}
      </span>
      {ikincil && durum.ikincil ? <span className="teslim-eski">{durum.ikincil}</span> : null}
    </span>
  );
}

async function panoyaYaz(metin: string): Promise<void> {
  try {
    await navigator.clipboard.writeText(metin);
  } catch {
    const alan = document.createElement('textarea');
    alan.value = metin;
    alan.style.position = 'fixed';
    alan.style.opacity = '0';
    document.body.append(alan);
    alan.select();
    document.execCommand('copy');
    alan.remove();
  }
}

export function IsListesi(p: IsListesiOzellikleri) {
  const simdi = p.simdi ?? Date.now;
  const bugun = new Date(simdi());
  const birim = useBirim();
  const [ipucuKapali, setIpucuKapali] = useState(() => ipucuKapaliMi());
  const kayitliKagitlar = useKayitliKagitlar();
  const [suzgec, setSuzgec] = useState<SuzgecAnahtari>('tum');
  const [sira, setSiraDurumu] = useState<SiraAnahtari>(() => siraOku());
  const [gorunum, setGorunumDurumu] = useState<GorunumAnahtari>(() => gorunumOku());
  const [capa, setCapa] = useState<string | null>(null);
  const [menu, setMenu] = useState<Menu | null>(null);
  const [adlandirilan, setAdlandirilan] = useState<string | null>(null);
  const [silinecek, setSilinecek] = useState<{ baslik: string; ids: string[] } | null>(null);
  const [bilgiIcin, setBilgiIcin] = useState<string | null>(null);
  const [isEmriIcin, setIsEmriIcin] = useState<{ id: string; hazirlik: Promise<IsEmriHazirligi> } | null>(null);
  const [tarihIcin, setTarihIcin] = useState<string[] | null>(null);
  const [bildirim, setBildirim] = useState('');
  const bildirimZamani = useRef<ReturnType<typeof setTimeout> | null>(null);
  const liste = useRef<HTMLDivElement>(null);
  const jobsRef = useRef(p.jobs);
  jobsRef.current = p.jobs;

  const setSira = (s: SiraAnahtari) => {
    setSiraDurumu(s);
    siraYaz(s);
  };
  const setGorunum = (g: GorunumAnahtari) => {
    setGorunumDurumu(g);
    gorunumYaz(g);
  };
  const bildir = (metin: string) => {
    setBildirim(metin);
    if (bildirimZamani.current) clearTimeout(bildirimZamani.current);
    bildirimZamani.current = setTimeout(() => setBildirim(''), BILDIRIM_MS);
  };
  useEffect(() => () => void (bildirimZamani.current && clearTimeout(bildirimZamani.current)), []);

  // The order does not depend on the search: a keystroke filters the sorted list (order kept)
  // instead of sorting again.
  const sirali = useMemo(
    () => isleriSirala(p.jobs, sira, bugun),
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [p.jobs, sira, bugun.toDateString()],
  );
  const gorunen = useMemo(
    () => sirali.filter((j) => aramayaUyar(j, p.search) && suzgectenGecer(j, suzgec, bugun)),
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [sirali, p.search, suzgec, bugun.toDateString()],
  );
  const sayilar = useMemo(() => {
    const m = new Map<SuzgecAnahtari, number>();
    for (const s of SUZGECLER) m.set(s.anahtar, p.jobs.filter((j) => suzgectenGecer(j, s.anahtar, bugun)).length);
    return m;
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [p.jobs, bugun.toDateString()]);
  const gorunenIdler = gorunen.map((j) => j.id);
  // Sets, not list searches: Ctrl+A over ten thousand jobs must not cost a hundred million steps.
  const gorunenKume = new Set(gorunenIdler);
  const secili = p.selected.filter((id) => gorunenKume.has(id));
  const seciliKume = new Set(secili);
  const seciliIsler = gorunen.filter((j) => seciliKume.has(j.id));

  // Selected ids that are no longer visible leave the selection.
  useEffect(() => {
    if (secili.length !== p.selected.length) p.onSelect(secili);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [gorunenIdler.join(','), p.selected.join(',')]);

  // A new or duplicated job that arrives selected is scrolled into view.
  const oncekiIdler = useRef<Set<string>>(new Set(p.jobs.map((j) => j.id)));
  useEffect(() => {
    const yeni = p.jobs.find((j) => !oncekiIdler.current.has(j.id) && p.selected.includes(j.id));
    oncekiIdler.current = new Set(p.jobs.map((j) => j.id));
    if (yeni) liste.current?.querySelector(`[data-is="${yeni.id}"]`)?.scrollIntoView({ block: 'nearest' });
  }, [p.jobs, p.selected]);

  const guncelle = (isler: IsKaydi[]) => p.onUpdate(isler);

  // --- actions on the selection -----------------------------------------------------------------

  const ac = (ids: readonly string[]) => ids.forEach((id) => p.onOpen(id));
  const cogalt = async (ids: readonly string[]) => {
    const n = await p.onDuplicate(ids);
    if (n > 0) bildir(n === 1 ? 'İş çoğaltıldı; kopya yeni iş no aldı ve seçili.' : `${n} iş çoğaltıldı; kopyalar seçili.`);
  };
  const silSor = (isler: readonly IsKaydi[]) => {
    if (isler.length === 0) return;
    setSilinecek({
      baslik: isler.length === 1 ? `“${isler[0].name}” silinsin mi?` : `${isler.length} iş silinsin mi?`,
      ids: isler.map((j) => j.id),
    });
  };
  const sabitle = (isler: readonly IsKaydi[]) => {
    const hepsi = isler.every((j) => j.pinned);
    guncelle(isler.map((j) => ({ ...j, pinned: !hepsi })));
    bildir(hepsi ? 'Sabitleme kaldırıldı.' : 'Sabitlendi; listenin en üstünde durur.');
  };
  const isEmriAc = (job: IsKaydi) => {
    const hazirlik = (p.isEmriHazirla ?? sayfaIcinIsEmriHazirla)(job);
    // A preparation nobody waits for yet must not be reported as unhandled; the dialog shows its failure.
    hazirlik.catch(() => undefined);
    setIsEmriIcin({ id: job.id, hazirlik });
  };
  const teslimYaz = (isler: readonly IsKaydi[], metin: string) => {
    guncelle(isler.map((j) => ({ ...j, info: isBilgisiBirlestir(j.info, { teslim: metin }) })));
    if (!metin) bildir('Teslim tarihi kaldırıldı.');
    else {
      const t = teslimTarihiniCoz(metin, bugun);
      bildir(`Teslim: ${t ? kisaTarihMetni(t, bugun) : metin}`);
    }
  };
  const teslimEdildi = (isler: readonly IsKaydi[]) => {
    const hepsi = isler.every((j) => typeof j.teslimEdildi === 'number');
    guncelle(
      isler.map((j) => {
        if (!hepsi) return { ...j, teslimEdildi: simdi() };
        const { teslimEdildi: _t, ...geri } = j;
        return geri as IsKaydi;
      }),
    );
    bildir(hepsi ? 'Teslim edildi işareti kaldırıldı.' : 'Teslim edildi olarak işaretlendi.');
  };
  const noKopyala = (isler: readonly IsKaydi[]) => {
    const nolar = isler.map((j) => j.no).filter((n): n is string => !!n);
    if (nolar.length === 0) {
      bildir('Bu işin iş no’su yok.');
      return;
    }
    void panoyaYaz(nolar.join(', '));
    bildir(`Panoya kopyalandı: ${nolar.join(', ')}`);
  };
  const orijinalKaydet = async (ids: readonly string[]) => {
    const n = await p.onSaveOriginal(ids);
    if (n > 0) bildir(n === 1 ? 'Orijinal PDF kaydedildi.' : `${n} orijinal PDF kaydedildi.`);
  };
  const yenidenAdlandir = (job: IsKaydi, yazilan: string) => {
    setAdlandirilan(null);
    const { ad, bildiri } = yeniAdKarari(job.name, yazilan);
    if (ad !== null) guncelle([{ ...job, name: ad }]);
    if (bildiri) bildir(bildiri);
  };

  // --- selection ----------------------------------------------------------------------------

  const aralik = (a: string, b: string) => {
    const i = gorunenIdler.indexOf(a);
    const j = gorunenIdler.indexOf(b);
    if (i < 0 || j < 0) return [b];
    return gorunenIdler.slice(Math.min(i, j), Math.max(i, j) + 1);
  };
  const satirTikla = (e: MouseEvent, id: string) => {
    if ((e.target as Element).closest('button, input, a, select, textarea')) return;
    const ctrl = e.ctrlKey || e.metaKey;
    if (e.shiftKey && capa && gorunenIdler.includes(capa)) {
      const r = aralik(capa, id);
      p.onSelect(ctrl ? [...new Set([...secili, ...r])] : r);
      return;
    }
    if (ctrl) p.onSelect(secili.includes(id) ? secili.filter((x) => x !== id) : [...secili, id]);
    else p.onSelect([id]);
    setCapa(id);
  };
  const degistir = (id: string) => {
    p.onSelect(secili.includes(id) ? secili.filter((x) => x !== id) : [...secili, id]);
    setCapa(id);
  };
  const odakla = (id: string) => liste.current?.querySelector<HTMLElement>(`[data-is="${id}"]`)?.focus();
  const satirTusu = (e: KeyboardEvent, id: string) => {
    if (e.target !== e.currentTarget) return;
    const i = gorunenIdler.indexOf(id);
    let hedef: number | null = null;
    const ileri = e.key === 'ArrowDown' || (gorunum === 'kart' && e.key === 'ArrowRight');
    const geri = e.key === 'ArrowUp' || (gorunum === 'kart' && e.key === 'ArrowLeft');
    if (ileri) hedef = Math.min(gorunenIdler.length - 1, i + 1);
    else if (geri) hedef = Math.max(0, i - 1);
    else if (e.key === 'Home') hedef = 0;
    else if (e.key === 'End') hedef = gorunenIdler.length - 1;
    if (hedef !== null) {
      e.preventDefault();
      const yeni = gorunenIdler[hedef];
      if (e.ctrlKey || e.metaKey) {
        odakla(yeni);
        return;
      }
      if (e.shiftKey && capa && gorunenIdler.includes(capa)) p.onSelect(aralik(capa, yeni));
      else {
        p.onSelect([yeni]);
        setCapa(yeni);
      }
      odakla(yeni);
      return;
    }
    if (e.key === ' ') {
      e.preventDefault();
      degistir(id);
      return;
    }
    if (e.key === 'ContextMenu' || (e.shiftKey && e.key === 'F10')) {
      e.preventDefault();
      if (!secili.includes(id)) p.onSelect([id]);
      const r = (e.currentTarget as HTMLElement).getBoundingClientRect();
      setMenu({ x: r.left + 40, y: r.top + r.height / 2, tur: 'is' });
    }
  };

  // Window-wide keys of the list.
  const tuslar = useRef<(e: globalThis.KeyboardEvent) => void>(() => undefined);
  tuslar.current = (e) => {
    if (menu || adlandirilan || silinecek || bilgiIcin || tarihIcin) return;
    if (yazimAlaniMi(document.activeElement)) return;
    if (document.querySelector('[aria-modal="true"]')) return;
    const ctrl = (e.ctrlKey || e.metaKey) && !e.altKey;
    if (e.key === 'Delete' && !ctrl && !e.altKey && seciliIsler.length > 0) {
      e.preventDefault();
      silSor(seciliIsler);
    } else if (ctrl && !e.shiftKey && e.key.toLowerCase() === 'a' && gorunen.length > 0) {
      e.preventDefault();
      p.onSelect(gorunenIdler);
    } else if (e.key === 'Escape' && secili.length > 0) {
      p.onSelect([]);
    } else if (ctrl && !e.shiftKey && e.key.toLowerCase() === 'd' && secili.length > 0) {
      e.preventDefault();
      void cogalt(secili);
    } else if (e.key === 'F2' && !ctrl && secili.length === 1) {
      e.preventDefault();
      setAdlandirilan(secili[0]);
    } else if (e.key === 'Enter' && !ctrl && !e.altKey && !e.shiftKey && secili.length > 0) {
      const odak = document.activeElement;
      if (odak && odak.closest('button, a, [role="button"]')) return;
      e.preventDefault();
      ac(secili);
    }
  };
  useEffect(() => {
    const f = (e: globalThis.KeyboardEvent) => tuslar.current(e);
    window.addEventListener('keydown', f);
    return () => window.removeEventListener('keydown', f);
  }, []);

  // --- menus --------------------------------------------------------------------------------

  const isMenusu = (): MenuOgesi[] => {
    const isler = seciliIsler;
    const n = isler.length;
    const cok = n > 1;
    const ids = isler.map((j) => j.id);
    const ortak = isler.every((j) => (j.info?.teslim ?? '') === (isler[0]?.info?.teslim ?? '')) ? (isler[0]?.info?.teslim ?? '').trim() : '';
    const ortakTarih = teslimTarihiniCoz(ortak, bugun);
    const hizli = hizliTeslimTarihleri(bugun);
    const ayni = (metin: string) => {
      if (!ortak) return false;
      if (metin === ortak) return true;
      const t = teslimTarihiniCoz(metin, bugun);
      return !!t && !!ortakTarih && gunFarki(t, ortakTarih) === 0;
    };
    const teslimOgeleri: MenuOgesi[] = [];
    if (ortak && !hizli.some((h) => ayni(h.metin))) {
      teslimOgeleri.push({ ad: ortakTarih ? kisaTarihMetni(ortakTarih, bugun) : ortak, radyo: true, isaretli: true, yap: () => undefined });
    }
    for (const h of hizli) teslimOgeleri.push({ ad: h.ad, radyo: true, isaretli: ayni(h.metin), yap: () => teslimYaz(isler, h.metin) });
    teslimOgeleri.push(
      { tur: 'ayrac' },
      { ad: 'Tarih seç…', simge: Calendar, yap: () => setTarihIcin(ids) },
      {
        ad: 'Tarihi kaldır',
        simge: X,
        kapali: isler.some((j) => (j.info?.teslim ?? '').trim()) ? undefined : 'Teslim tarihi yok',
        yap: () => teslimYaz(isler, ''),
      },
    );
    const hepsiSabit = isler.every((j) => j.pinned);
    const hepsiTeslim = isler.every((j) => typeof j.teslimEdildi === 'number');
    const tekKapali = cok ? 'Tek iş seçiliyken' : undefined;
    return [
      { ad: cok ? `${n} işi aç` : 'Aç', simge: FolderOpen, kisayol: 'Enter', yap: () => ac(ids) },
      { ad: 'Yeniden adlandır', simge: Pencil, kisayol: 'F2', kapali: tekKapali, yap: () => setAdlandirilan(ids[0]) },
      { ad: 'Çoğalt', simge: Copy, kisayol: 'Ctrl+D', yap: () => void cogalt(ids) },
      { ad: hepsiSabit ? 'Sabitlemeyi kaldır' : 'Sabitle', simge: hepsiSabit ? PinOff : Pin, yap: () => sabitle(isler) },
      { tur: 'ayrac' },
      { tur: 'alt', ad: 'Teslim tarihi', simge: CalendarClock, ogeler: teslimOgeleri },
      { ad: hepsiTeslim ? 'Teslim edilmedi' : 'Teslim edildi olarak işaretle', simge: CircleCheck, yap: () => teslimEdildi(isler) },
      { ad: 'İş bilgileri…', simge: Info, kapali: tekKapali, yap: () => setBilgiIcin(ids[0]) },
      { ad: 'İş emri…', simge: ClipboardList, kapali: tekKapali, yap: () => isEmriAc(isler[0]) },
      { ad: cok ? 'İş numaralarını kopyala' : 'İş no’yu kopyala', simge: Hash, yap: () => noKopyala(isler) },
      { ad: cok ? 'Orijinal PDF’leri kaydet' : 'Orijinal PDF’i kaydet', simge: FileDown, yap: () => void orijinalKaydet(ids) },
      { ad: 'Tek iş olarak birleştir', simge: Combine, kapali: cok ? undefined : 'En az iki iş seç', yap: () => p.onMerge(isler) },
      { tur: 'ayrac' },
      { ad: cok ? `${n} işi sil` : 'Sil', simge: Trash2, kisayol: 'Delete', tehlike: true, yap: () => silSor(isler) },
    ];
  };
  const arkaMenusu = (): MenuOgesi[] => [
    { ad: 'Yeni PDF ekle', simge: FilePlus2, kisayol: 'Ctrl+O', kapali: p.busy || undefined, yap: p.onAdd },
    ...(p.onYeniEtiketIsi ? [{ ad: 'Yeni etiket işi', simge: Tags, kapali: p.busy || undefined, yap: p.onYeniEtiketIsi } as MenuOgesi] : []),
    { ad: 'Tümünü seç', simge: SquareCheck, kisayol: 'Ctrl+A', kapali: gorunen.length ? undefined : 'Listede iş yok', yap: () => p.onSelect(gorunenIdler) },
    { tur: 'ayrac' },
    { tur: 'alt', ad: 'Sırala', simge: ArrowDownUp, ogeler: SIRALAMALAR.map((s) => ({ ad: s.ad, radyo: true, isaretli: s.anahtar === sira, yap: () => setSira(s.anahtar) })) },
    {
      tur: 'alt',
      ad: 'Görünüm',
      simge: LayoutGrid,
      ogeler: [
        { ad: 'Liste', radyo: true, isaretli: gorunum === 'liste', yap: () => setGorunum('liste') },
        { ad: 'Kart', radyo: true, isaretli: gorunum === 'kart', yap: () => setGorunum('kart') },
      ],
    },
  ];

  const satirSagTik = (e: MouseEvent, id: string) => {
    e.preventDefault();
    e.stopPropagation();
    if (!secili.includes(id)) {
      p.onSelect([id]);
      setCapa(id);
    }
    setMenu({ x: e.clientX, y: e.clientY, tur: 'is' });
  };
  const noktaMenusu = (e: MouseEvent, id: string) => {
    e.stopPropagation();
    if (!secili.includes(id)) {
      p.onSelect([id]);
      setCapa(id);
    }
    const r = (e.currentTarget as HTMLElement).getBoundingClientRect();
    setMenu({ x: r.left, y: r.bottom + 4, tur: 'is' });
  };
  const bosAlan = (e: MouseEvent) => {
    const t = e.target as Element;
    if (t.closest('[data-is], button, input, select, label, a, .isler-cubuk, [role="dialog"], .baglam-menu')) return;
    if (e.type === 'contextmenu') {
      if (p.jobs.length === 0 || t.closest('input, textarea')) return;
      e.preventDefault();
      setMenu({ x: e.clientX, y: e.clientY, tur: 'arka' });
    } else if (secili.length) p.onSelect([]);
  };

  // --- rows ---------------------------------------------------------------------------------

  const sekmeSirasi = (() => {
    if (capa && gorunenIdler.includes(capa)) return capa;
    return secili[0] ?? gorunenIdler[0];
  })();

  const adKutusu = (job: IsKaydi) => (
    <input
      className="isler-ad-kutu"
      aria-label="İş adı"
      defaultValue={job.name}
      autoFocus
      onFocus={(e) => {
        const m = /\.pdf$/i.exec(job.name);
        e.currentTarget.setSelectionRange(0, m ? job.name.length - 4 : job.name.length);
      }}
      onKeyDown={(e) => {
        e.stopPropagation();
        if (e.key === 'Enter') yenidenAdlandir(job, e.currentTarget.value);
        if (e.key === 'Escape') setAdlandirilan(null);
      }}
      onBlur={(e) => {
        if (adlandirilan === job.id) yenidenAdlandir(job, e.currentTarget.value);
      }}
    />
  );

  const satirOzellikleri = (job: IsKaydi) => ({
    'data-is': job.id,
    tabIndex: job.id === sekmeSirasi ? 0 : -1,
    'aria-selected': seciliKume.has(job.id),
    onClick: (e: MouseEvent) => satirTikla(e, job.id),
    onDoubleClick: (e: MouseEvent) => {
      if ((e.target as Element).closest('button, input')) return;
      p.onSelect([job.id]);
      p.onOpen(job.id);
    },
    onContextMenu: (e: MouseEvent) => satirSagTik(e, job.id),
    onKeyDown: (e: KeyboardEvent) => satirTusu(e, job.id),
  });

  const kucukResim = (job: IsKaydi) => (
    <span className="job-thumb">{job.source.thumbnails?.[0] ? <img src={job.source.thumbnails[0]} alt="" draggable={false} /> : null}</span>
  );

  const islemDugmesi = (job: IsKaydi) => (
    <button type="button" className="icon-button isler-nokta" aria-label={`${job.name} için işlemler`} title="İşlemler (sağ tık)" onClick={(e) => noktaMenusu(e, job.id)}>
      <Ellipsis size={16} />
    </button>
  );

  const sabitDugmesi = (job: IsKaydi) => (
    <button
      type="button"
      className={`icon-button job-pin${job.pinned ? ' on' : ''}`}
      aria-label={job.pinned ? 'Sabitlemeyi kaldır' : 'Listenin üstüne sabitle'}
      title={job.pinned ? 'Sabitlemeyi kaldır' : 'Listenin üstüne sabitle'}
      aria-pressed={!!job.pinned}
      onClick={() => sabitle([job])}
    >
      {job.pinned ? <PinOff size={14} /> : <Pin size={14} />}
    </button>
  );

  const basliklar: { ad: string; sira?: SiraAnahtari; sinif: string }[] = [
    { ad: 'İş', sira: 'ad', sinif: 'job-ad' },
    { ad: 'Müşteri', sinif: 'k-musteri' },
    { ad: 'Teslim', sira: 'teslim', sinif: 'k-teslim' },
    { ad: 'Montaj', sinif: 'k-montaj' },
    { ad: 'Son düzenleme', sira: 'duzenleme', sinif: 'k-zaman' },
  ];
  const tumuSecili = gorunen.length > 0 && secili.length === gorunen.length;

  const tablo = (
    <table className="job-table" role="grid" aria-label="İşler" aria-multiselectable="true">
      <thead>
        <tr>
          <th className="k-sec job-pick-col">
            <input
              type="checkbox"
              aria-label="Tümünü seç"
              title="Tümünü seç (Ctrl+A)"
              checked={tumuSecili}
              ref={(el) => {
                if (el) el.indeterminate = secili.length > 0 && !tumuSecili;
              }}
              onChange={() => p.onSelect(tumuSecili ? [] : gorunenIdler)}
            />
          </th>
          {basliklar.map((b) => (
            <th key={b.ad} className={`isler-th ${b.sinif}`}>
              {b.sira ? (
                <button type="button" className="isler-sirala-ad" title={`${SIRALAMALAR.find((s) => s.anahtar === b.sira)!.ad} sırala`} onClick={() => setSira(b.sira!)}>
                  {b.ad}
                  {sira === b.sira ? <ChevronDown size={13} aria-hidden="true" /> : null}
                </button>
              ) : (
                b.ad
              )}
            </th>
          ))}
          <th className="k-eylem">
            <span className="visually-hidden">İşlemler</span>
          </th>
        </tr>
      </thead>
      <tbody>
        {gorunen.map((job) => {
          const durum = teslimDurumu(job, bugun);
          const boyut = kaynakBoyutu(job.source);
          return (
            <tr key={job.id} className={`isler-satir${seciliKume.has(job.id) ? ' secili' : ''}`} {...satirOzellikleri(job)}>
              <td className="k-sec">
                <input type="checkbox" aria-label={`${job.name} seç`} checked={seciliKume.has(job.id)} onChange={() => degistir(job.id)} />
              </td>
              <td className="job-ad">
                <div className="job-ad-satir">
                  {kucukResim(job)}
                  <div className="job-ad-metin">
                    <div className="job-ad-ust">
                      {adlandirilan === job.id ? adKutusu(job) : <strong className="job-ad-yazi" title={job.name}>{job.name}</strong>}
                      {sabitDugmesi(job)}
                    </div>
                    <div className="job-no">
                      {job.no ? <span>{job.no}</span> : null}
                      {job.info?.customer ? <span className="job-musteri">{job.info.customer}</span> : null}
                      {boyut >= BOYUT_GOSTER ? (
                        <span className="isler-boyut" title={`Bu işin PDF'i bu bilgisayarda ${boyutMetni(boyut)} yer kaplıyor`}>
                          {boyutMetni(boyut)}
                        </span>
                      ) : null}
                    </div>
                  </div>
                </div>
              </td>
              <td className="k-musteri">
                <div>{job.info?.customer || '—'}</div>
                {job.info?.reference ? <div className="muted">{job.info.reference}</div> : null}
              </td>
              <td className="k-teslim">
                <TeslimRozeti durum={durum} ikincil />
              </td>
              <td className="k-montaj">
                <MontajHucresi ozet={montajOzeti(job.config ?? {}, birim, kayitliKagitlar)} />
              </td>
              <td className="k-zaman">{sonDuzenlemeMetni(typeof job.updated === 'number' ? job.updated : job.created, bugun)}</td>
              <td className="k-eylem">
                <div className="eylem-dugmeleri">
                  <button type="button" className="job-ac" onClick={() => p.onOpen(job.id)}>
                    {p.openTabs.includes(job.id) ? 'Sekmeye geç' : 'İşi aç'}
                  </button>
                  {islemDugmesi(job)}
                </div>
              </td>
            </tr>
          );
        })}
      </tbody>
    </table>
  );

  const kartlar = (
    <div className="isler-kartlar" role="grid" aria-label="İşler" aria-multiselectable="true">
      {gorunen.map((job) => (
        <div key={job.id} role="row" className={`isler-kart${seciliKume.has(job.id) ? ' secili' : ''}`} {...satirOzellikleri(job)}>
          <div className="isler-kart-resim">
            {kucukResim(job)}
            <input className="isler-kart-sec" type="checkbox" aria-label={`${job.name} seç`} checked={seciliKume.has(job.id)} onChange={() => degistir(job.id)} />
            <button type="button" className="isler-kart-ac" onClick={() => p.onOpen(job.id)}>
              İşi aç
            </button>
          </div>
          <div className="isler-kart-govde">
            <div className="isler-kart-ust">
              {adlandirilan === job.id ? adKutusu(job) : <strong className="job-ad-yazi" title={job.name}>{job.name}</strong>}
              {islemDugmesi(job)}
            </div>
            <div className="isler-kart-meta job-no">
              {job.no ? <span>{job.no}</span> : null}
              {job.info?.customer ? <span className="job-musteri">{job.info.customer}</span> : null}
            </div>
            <div className="isler-kart-alt">
              <MontajCipi ozet={montajOzeti(job.config ?? {}, birim, kayitliKagitlar)} />
              <TeslimRozeti durum={teslimDurumu(job, bugun)} ikincil={false} />
            </div>
          </div>
        </div>
      ))}
    </div>
  );

  const cipler = SUZGECLER.filter((s) => s.anahtar === 'tum' || (sayilar.get(s.anahtar) ?? 0) > 0 || s.anahtar === suzgec);
  const cipGoster = suzgec !== 'tum' || SUZGECLER.some((s) => s.anahtar !== 'tum' && (sayilar.get(s.anahtar) ?? 0) > 0);
  const sorgu = p.search.trim();
  const suzulmus = suzgec !== 'tum' || sorgu !== '';
  const bilgiIsi = bilgiIcin ? p.jobs.find((j) => j.id === bilgiIcin) : undefined;
  const isEmriIsi = isEmriIcin ? p.jobs.find((j) => j.id === isEmriIcin.id) : undefined;

  return (
    <section
      className={`isler${secili.length > 1 ? ' cubuklu' : ''}${secili.length ? ' secim-var' : ''}`}
      aria-label="İşler"
      ref={liste as never}
      onClick={bosAlan}
      onContextMenu={bosAlan}
    >
      <header className="isler-ust">
        <h1 className="isler-baslik">
          İşler{p.jobs.length ? <span className="isler-ipucu-sayi"> {p.jobs.length} iş</span> : null}
        </h1>
        {p.jobs.length > 0 ? (
          <>
            <div className="isler-arac">
              <label className="isler-ara">
                <Search size={16} aria-hidden="true" />
                <input
                  type="search"
                  aria-label="İş ara"
                  placeholder="Ad, iş no, müşteri"
                  value={p.search}
                  onChange={(e) => p.onSearch(e.target.value)}
                  onKeyDown={(e) => {
                    if (e.key === 'Enter' && gorunen.length === 1) p.onOpen(gorunen[0].id);
                    if (e.key === 'Escape' && p.search) {
                      e.stopPropagation();
                      e.preventDefault();
                      p.onSearch('');
                    }
                  }}
                />
                {p.search ? (
                  <button type="button" className="icon-button isler-ara-temizle" aria-label="Aramayı temizle" onClick={() => p.onSearch('')}>
                    <X size={14} />
                  </button>
                ) : null}
              </label>
              {cipGoster ? (
                <div className="isler-cipler jobs-chips" role="group" aria-label="Süzgeç">
                  {cipler.map((s) => (
                    <button
                      key={s.anahtar}
                      type="button"
                      className={`isler-cip ${s.anahtar}${suzgec === s.anahtar ? ' on' : ''}`}
                      aria-pressed={suzgec === s.anahtar}
                      onClick={() => setSuzgec(s.anahtar)}
                    >
                      {s.ad}
                      {s.anahtar !== 'tum' ? <span className="isler-cip-sayi">{sayilar.get(s.anahtar) ?? 0}</span> : null}
                    </button>
                  ))}
                </div>
              ) : null}
            </div>
            <div className="isler-arac-sag">
              <label className="isler-sirala">
                <ArrowDownUp size={16} aria-hidden="true" />
                <select aria-label="Sırala" value={sira} onChange={(e) => setSira(e.target.value as SiraAnahtari)}>
                  {SIRALAMALAR.map((s) => (
                    <option key={s.anahtar} value={s.anahtar}>
                      {s.ad}
                    </option>
                  ))}
                </select>
              </label>
              <div className="isler-gorunum segmented" role="group" aria-label="Görünüm">
                <button type="button" className={gorunum === 'liste' ? 'on' : ''} aria-pressed={gorunum === 'liste'} aria-label="Liste görünümü" title="Liste görünümü" onClick={() => setGorunum('liste')}>
                  <LayoutList size={16} />
                  <span>Liste</span>
                </button>
                <button type="button" className={gorunum === 'kart' ? 'on' : ''} aria-pressed={gorunum === 'kart'} aria-label="Kart görünümü" title="Kart görünümü" onClick={() => setGorunum('kart')}>
                  <LayoutGrid size={16} />
                  <span>Kart</span>
                </button>
              </div>
            </div>
          </>
        ) : null}
      </header>

      {!p.ready ? (
        <p className="muted">İşler yükleniyor…</p>
      ) : p.jobs.length === 0 ? (
        <div className="empty-jobs isler-bos">
          <button type="button" className="isler-birak drop-zone" disabled={!!p.busy} onClick={p.onAdd}>
            <FilePlus2 size={28} aria-hidden="true" />
            <strong>{p.busy || 'PDF ya da resimleri buraya sürükle'}</strong>
            <span className="muted">Pencerenin herhangi bir yerine bırakabilirsin. PNG, JPEG ve TIFF resimler de eklenir.</span>
          </button>
          <IlkIsPaneli />
        </div>
      ) : (
        <>
          {p.jobs.length <= 3 && !ipucuKapali ? (
            <IlkIsIpucu
              onGizle={() => {
                ipucunuKapat();
                setIpucuKapali(true);
              }}
            />
          ) : null}
          {gorunen.length === 0 ? (
        <div className="isler-suzgec-bos">
          <Search size={22} aria-hidden="true" />
          <p>{sorgu ? `“${sorgu}” ile eşleşen iş yok.` : SUZGECLER.find((s) => s.anahtar === suzgec)!.bos}</p>
          <p className="muted">İş adı, iş no ya da müşteri adıyla arayabilirsin.</p>
          <button
            type="button"
            className="link-button"
            onClick={() => {
              p.onSearch('');
              setSuzgec('tum');
            }}
          >
            Bütün işleri göster
          </button>
        </div>
      ) : (
        <>
          {gorunum === 'liste' ? tablo : kartlar}
          <p className="isler-ipucu">
            {suzulmus ? (
              <span>
                {suzgec !== 'tum' ? `${SUZGECLER.find((s) => s.anahtar === suzgec)!.ad}: ` : ''}
                {gorunen.length} / {p.jobs.length} iş gösteriliyor ·{' '}
              </span>
            ) : null}
            Tıkla: seç · Ctrl+tık: ekle/çıkar · Shift+tık: aralık · Çift tık: aç · Sağ tık: menü
          </p>
        </>
          )}
        </>
      )}

      {secili.length > 1 ? (
        <div className="isler-cubuk-yeri">
          <div className="isler-cubuk" role="toolbar" aria-label="Seçili işler">
            <span className="isler-cubuk-sayi">{secili.length} iş seçili</span>
            <button type="button" onClick={() => ac(secili)}>
              <FolderOpen size={16} /> <span className="isler-cubuk-ad">Aç</span>
            </button>
            <button type="button" onClick={() => void cogalt(secili)}>
              <Copy size={16} /> <span className="isler-cubuk-ad">Çoğalt</span>
            </button>
            <button type="button" onClick={() => sabitle(seciliIsler)}>
              <Pin size={16} /> <span className="isler-cubuk-ad">{seciliIsler.every((j) => j.pinned) ? 'Sabitlemeyi kaldır' : 'Sabitle'}</span>
            </button>
            <button type="button" onClick={() => teslimEdildi(seciliIsler)}>
              <CircleCheck size={16} />{' '}
              <span className="isler-cubuk-ad">{seciliIsler.every((j) => typeof j.teslimEdildi === 'number') ? 'Teslim edilmedi' : 'Teslim edildi'}</span>
            </button>
            <button type="button" onClick={() => p.onMerge(seciliIsler)}>
              <Combine size={16} /> <span className="isler-cubuk-ad">Tek iş olarak birleştir</span>
            </button>
            <button type="button" className="danger" onClick={() => silSor(seciliIsler)}>
              <Trash2 size={16} /> <span className="isler-cubuk-ad">Sil</span>
            </button>
            <button type="button" className="icon-button" aria-label="Seçimi kaldır" title="Seçimi kaldır (Esc)" onClick={() => p.onSelect([])}>
              <X size={18} />
            </button>
          </div>
        </div>
      ) : null}

      {bildirim ? (
        <div className="isler-bildirim" role="status">
          {bildirim}
        </div>
      ) : null}

      {menu ? (
        <BaglamMenusu
          x={menu.x}
          y={menu.y}
          etiket={menu.tur === 'is' ? 'İş menüsü' : 'Liste menüsü'}
          baslik={menu.tur === 'is' && seciliIsler.length > 1 ? `${seciliIsler.length} iş seçili · hepsine uygulanır` : undefined}
          ogeler={menu.tur === 'is' ? isMenusu() : arkaMenusu()}
          onKapat={() => setMenu(null)}
        />
      ) : null}

      {silinecek ? (
        <SilmeOnayi
          baslik={silinecek.baslik}
          onVazgec={() => setSilinecek(null)}
          onSil={() => {
            const ids = silinecek.ids;
            setSilinecek(null);
            void p.onDeleteIds(ids).then(
              () => bildir(ids.length === 1 ? 'İş silindi.' : `${ids.length} iş silindi.`),
              () => undefined,
            );
          }}
        />
      ) : null}
      {bilgiIsi ? (
        <IsBilgileriPenceresi
          job={bilgiIsi}
          bugun={bugun}
          onKapat={() => setBilgiIcin(null)}
          onKaydet={(info: IsBilgileri) => {
            setBilgiIcin(null);
            guncelle([{ ...bilgiIsi, info }]);
            bildir('İş bilgileri kaydedildi.');
          }}
        />
      ) : null}
      {isEmriIcin && isEmriIsi ? (
        <IsEmriPenceresi
          job={isEmriIsi}
          hazirlik={isEmriIcin.hazirlik}
          bugun={bugun}
          onBilgiDegis={(degisiklik) => {
            // The newest record of the list: typing fast must not lay one change over an older record.
            const guncel = jobsRef.current.find((j) => j.id === isEmriIsi.id) ?? isEmriIsi;
            guncelle([{ ...guncel, info: isBilgisiBirlestir(guncel.info, degisiklik) }]);
          }}
          onKapat={() => setIsEmriIcin(null)}
          onPdfKaydet={p.onPdfKaydet ?? (() => Promise.reject(new Error('Bu ortamda dosya kaydedilemez.')))}
          onKaydedildi={bildir}
        />
      ) : null}
      {tarihIcin ? (
        <TeslimTarihiPenceresi
          adet={tarihIcin.length}
          ilkTeslim={p.jobs.find((j) => j.id === tarihIcin[0])?.info?.teslim}
          bugun={bugun}
          onKapat={() => setTarihIcin(null)}
          onKaydet={(metin) => {
            const isler = p.jobs.filter((j) => tarihIcin.includes(j.id));
            setTarihIcin(null);
            teslimYaz(isler, metin);
          }}
        />
      ) : null}
    </section>
  );
}
